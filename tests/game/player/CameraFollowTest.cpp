// The lands' following camera over a scripted walk and jump: it leads the way the hero walks, holds
// still through a jump, follows a landing higher up, and keeps up at once with a long fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/demo/CameraFollow.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

using testsupport::kDt;

// Builds a small land in code and checks where the camera stands relative to the hero as he walks,
// turns, jumps, climbs and falls. SetUp loads the scene and runs 60 frames, so the tests start
// with hero and camera at rest. Tests then queue keys or place the hero directly, step frames and
// compare the two positions. The object pointers belong to the one scene loaded in SetUp, so a
// test that loaded another would have to fetch them again.
class FollowingCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    // The position is the middle of the box. The floor at y -0.5 with height 1 has its top at 0,
    // and at x -10 with width 60 it reaches from -40 to 20.
    auto floor = [](const char* name, Vec2 at, Vec2 size) {
      return nlohmann::json{
          {"name", name},
          {"position", {at.x, at.y}},
          {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {size.x, size.y}}}}}}}};
    };
    nlohmann::json objects = {
        {{"name", "Main Camera"},
         {"position", {0, 0, -10}},
         {"components",
          {{{"type", "Camera"}, {"fields", {{"priority", 10}}}},
           {{"type", "CameraFollow"},
            {"fields",
             {{"offset", {0, 1.2}},
              {"smoothing", 5},
              {"minPosition", {-100, -100}},
              {"maxPosition", {100, 100}}}}}}}},
        {{"template", "templates/AudioManager.json"}},
        {{"template", "templates/Level.json"}},
        floor("Floor", {-10, -0.5f}, {60, 1}),  // to x = 20
        floor("Ledge", {30, 1.5f}, {20, 1}),    // a step up: top at y = 2, from x = 20
        {{"name", "Checkpoint"}, {"template", "templates/Checkpoint.json"}, {"position", {-3, 0}}},
        {{"name", "Player"}, {"template", "templates/Player.json"}, {"position", {0, 0.01}}},
    };
    t.engine.scenes().AddInline("Camera Test", {{"settings", {{"physicsStep", 0.02}}}, {"objects", objects}});
    ASSERT_TRUE(t.engine.LoadSceneNow("Camera Test"));
    input = &t.engine.Get<Input>();
    hero = t.scene().Find("Player");
    camera = t.scene().Find("Main Camera");
    t.Frames(60, kDt);
  }
  Vec2 Cam() const { return camera->position().xy(); }
  // The release is only queued on return and takes effect with the next frame the caller runs.
  void Tap(Key k) {
    input->QueueKey(k, true);
    t.Frames(1, kDt);
    input->QueueKey(k, false);
  }
  testsupport::TestEngine t;
  Input* input = nullptr;
  SceneObject* hero = nullptr;
  SceneObject* camera = nullptr;
};

TEST_F(FollowingCamera, LeadsTheWayTheHeroWalksAndSwingsOverOnATurn) {
  // Starting at -20 leaves a long stretch of floor to walk before the ledge at x = 20.
  hero->SetPosition(Vec3(-20, 0.01f, 0));
  input->QueueKey(Key::D, true);
  t.Frames(180, kDt);
  EXPECT_GT(Cam().x - hero->position().x, 1.0f) << "more to see ahead than behind";
  input->QueueKey(Key::D, false);
  // Both key events are queued before the next frame, so the hero turns without a frame of
  // standing still in between.
  input->QueueKey(Key::A, true);
  t.Frames(6, kDt);
  const float justTurned = Cam().x - hero->position().x;
  EXPECT_GT(justTurned, 0.0f) << "the lead eases over, it does not jump";
  t.Frames(180, kDt);
  EXPECT_LT(Cam().x - hero->position().x, -1.0f);
  input->QueueKey(Key::A, false);
}

TEST_F(FollowingCamera, AJumpDoesNotBobTheViewALandingHigherMovesIt) {
  t.Frames(60, kDt);
  const float rest = Cam().y;
  Tap(Key::Space);
  float highest = rest, heroTop = 0;
  // The heights are sampled on every frame, because a bob that was over by the end of the jump
  // would not show in the last position.
  for (int f = 0; f < 90; ++f) {
    t.Frames(1, kDt);
    highest = std::max(highest, Cam().y);
    heroTop = std::max(heroTop, hero->position().y);
  }
  // A camera that holds still proves something only if the hero really left the ground, so the
  // jump has to be a high one.
  ASSERT_GT(heroTop, 3.0f);
  EXPECT_LT(highest - rest, 0.3f) << "the view held still through the jump";
  // Onto the step: jump and walk right until standing on it.
  hero->SetPosition(Vec3(18, 0.01f, 0));
  t.Frames(60, kDt);
  input->QueueKey(Key::D, true);
  Tap(Key::Space);
  t.Frames(40, kDt);
  input->QueueKey(Key::D, false);
  t.Frames(120, kDt);
  ASSERT_GT(hero->position().y, 1.9f) << "standing on the step";
  // The 1.2 is the vertical offset given to the camera in SetUp: with the hero at y = 2 the camera
  // should settle near 3.2.
  EXPECT_NEAR(Cam().y, hero->position().y + 1.2f, 0.2f) << "the view followed the landing";
}

TEST_F(FollowingCamera, ALongFallNeverLeavesTheView) {
  hero->SetPosition(Vec3(0, 25, 0));
  hero->GetComponent<Body>()->SetVelocity({0, 0});
  auto& follow = *camera->GetComponent<demo::CameraFollow>();
  const float half = 5.0625f;
  for (int f = 0; f < 150; ++f) {
    t.Frames(1, kDt);
    // Camera height less half gives the lower edge of the view. With the camera at 10 the edge is
    // at 4.9375, and the hero has to stay above it by the margin, less 0.05 of tolerance.
    EXPECT_GE(hero->position().y, Cam().y - half + follow.margin - 0.05f) << "frame " << f;
    // Stops at the first bad frame, so that one fault does not fill the output with up to 150
    // failures.
    if (HasFailure()) break;
  }
}

}  // namespace
