#include <gtest/gtest.h>

#include <cmath>

#include "game/world/TeleportManager.h"
#include "game/world/Teleporter.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using game::Teleporter;
using game::TeleportManager;
using namespace platform;

namespace {

using testsupport::kDt;
using Dir = Teleporter::TeleporterStates;

// Two screens of floor with the real hero, a checkpoint and a teleporter on the border at x = 9.
struct Screens : testing::Test {
  testsupport::TestEngine t;
  Input* input = nullptr;
  SceneObject *camera = nullptr, *player = nullptr, *checkpoint = nullptr, *border = nullptr;
  TeleportManager* manager = nullptr;
  Teleporter* teleporter = nullptr;

  void SetUp() override {
    input = &t.engine.GetOrAddService<Input>();
    SceneObject& floor = t.scene().CreateObject("Floor");
    floor.SetLocalPosition(Vec3(9, -0.5f));
    floor.AddComponent<BoxCollider>().size = {60, 1};
    camera = &t.scene().CreateObject("Main Camera");
    camera->SetLocalPosition(Vec3(0, 0, -10));
    camera->AddComponent<Camera>();
    checkpoint = &t.scene().CreateObject("Checkpoint");
    player = t.scene().CloneTemplate("templates/Player.json", Vec3(6, 0.01f, 0));
    ASSERT_NE(player, nullptr);
    border = &t.scene().CreateObject("Teleporter 1");
    border->SetLocalPosition(Vec3(9, 2));
    auto& area = border->AddComponent<BoxCollider>();
    area.size = {0.2f, 6};
    area.isTrigger = true;
    teleporter = &border->AddComponent<Teleporter>();
    SceneObject& m = t.scene().CreateObject("Teleports");
    manager = &m.AddComponent<TeleportManager>();
    manager->myCamera = camera->handle();
    manager->player = player->handle();
    manager->checkPoint = checkpoint->handle();
    t.Frames(20, kDt);
  }
  void Seconds(float s) { t.Frames(static_cast<int>(std::lround(s / kDt)), kDt); }
  // Walks with the key held until the hero's x passes `x`, or a teleport happens.
  void WalkTo(float x) {
    const Key k = x > player->position().x ? Key::D : Key::A;
    const int screen = manager->index;
    input->QueueKey(k, true);
    for (int i = 0; i < 400 && manager->index == screen &&
                    (k == Key::D ? player->position().x < x : player->position().x > x);
         ++i)
      t.Frames(1, kDt);
    input->QueueKey(k, false);
    t.Frames(2, kDt);
  }
};

TEST_F(Screens, SteppingInAndBackOutOnTheSameSideStillTeleportsAndFlips) {
  WalkTo(8.9f);  // into the area (the hero is about 0.56 wide)
  EXPECT_EQ(manager->index, 0);
  WalkTo(8.0f);  // and back out on the side it came from
  EXPECT_EQ(manager->index, 1);
  EXPECT_EQ(teleporter->direction(), Dir::Backward);
  // The hero was placed just past the teleporter, on the new screen (and took one more step since);
  // the respawn point is where it was placed.
  EXPECT_FLOAT_EQ(checkpoint->position().x, 9.5f);
  EXPECT_NEAR(player->position().x, 9.5f, 0.1f);
  EXPECT_FLOAT_EQ(player->position().z, 0);
  EXPECT_NEAR(checkpoint->position().y, player->position().y, 0.05f);
}

TEST_F(Screens, TheSecondUseGoesBackAndTheCameraSettlesWithinTwoSeconds) {
  WalkTo(10.5f);  // through the area: forward
  ASSERT_EQ(manager->index, 1);
  Seconds(0.2f);
  EXPECT_LT(18 - camera->position().x, 1.8f) << "under a tenth of the way left after 0.2 s";
  Seconds(1.8f);
  EXPECT_NEAR(camera->position().x, 18, 1e-3);
  EXPECT_NEAR(camera->position().y, 0, 1e-3);
  EXPECT_NEAR(camera->position().z, -10, 1e-3);
  // The loop ends after its 2 s: the camera stays where it settled.
  camera->SetLocalPosition(Vec3(17, 0, -10));
  t.Frames(2, kDt);
  EXPECT_FLOAT_EQ(camera->position().x, 17);

  WalkTo(7.5f);  // back through the same teleporter
  EXPECT_EQ(manager->index, 0);
  EXPECT_EQ(teleporter->direction(), Dir::Forward);
  EXPECT_FLOAT_EQ(checkpoint->position().x, 8.5f);
  EXPECT_NEAR(player->position().x, 8.5f, 0.1f);
  Seconds(2);
  EXPECT_NEAR(camera->position().x, 0, 1e-3);
}

TEST_F(Screens, TwoTeleportsInQuickSuccessionSettleOnTheCurrentScreen) {
  manager->currentTeleporter = border->handle();
  ASSERT_TRUE(manager->MoveForward());
  t.Frames(3, kDt);
  ASSERT_TRUE(manager->MoveForward());
  Seconds(2.1f);
  EXPECT_EQ(manager->index, 2);
  EXPECT_NEAR(camera->position().x, 36, 1e-3);
}

// A teleport past the first or the last of the 14 screens is refused, with an error, and nothing moves.
TEST_F(Screens, ATeleportThatWouldLeaveTheScreensIsRefused) {
  auto refused = [&](float walkTo, int index, Dir direction) {
    manager->index = index;
    Log::ClearLines();
    const Vec3 cam = camera->position(), spot = checkpoint->position();
    WalkTo(walkTo);
    EXPECT_EQ(manager->index, index);
    EXPECT_EQ(teleporter->direction(), direction) << "a refused teleport does not flip the teleporter";
    EXPECT_TRUE(Log::Contains("teleport refused"));
    EXPECT_NEAR(player->position().x, walkTo, 0.2f) << "the hero is where it walked to";
    EXPECT_EQ(checkpoint->position(), spot);
    Seconds(0.5f);
    EXPECT_EQ(camera->position(), cam);
  };
  {
    SCOPED_TRACE("forward from the last screen");
    refused(10.5f, 13, Dir::Forward);
  }
  {
    SCOPED_TRACE("back from the first screen");
    manager->index = 4;
    WalkTo(8.0f);  // through from the right: forward, and the hero is put back on the right
    ASSERT_EQ(teleporter->direction(), Dir::Backward);
    Seconds(2.1f);  // the camera settles
    refused(8.0f, 0, Dir::Backward);
  }
}

}  // namespace
