#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/player/PlayerController.h"
#include "platform/animation/AnimationController.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Joystick.h"
#include "support/TestEngine.h"

using game::PlayerController;
using namespace platform;
using testsupport::TestEngine;

namespace {

using testsupport::kDt;

// The real hero template standing on a long floor whose top is at y = 0 (a second floor, one tile
// lower, starts at x = 3: a ledge to walk off).
class Player : public ::testing::Test {
 protected:
  void SetUp() override {
    input = &t.engine.Get<Input>();
    MakeFloor("Floor", Vec3(-7, -0.5f), {20, 1});
    MakeFloor("Low Floor", Vec3(13, -1.5f), {20, 1});
    SceneObject& stickObject = t.scene().CreateObject("Stick");
    stickObject.SetTag("Joystick");
    stick = &stickObject.AddComponent<Joystick>();
    player = t.scene().CloneTemplate("templates/Player.json", Vec3(0, 0.01f, 0));
    ASSERT_NE(player, nullptr);
    pc = player->GetComponent<PlayerController>();
    body = player->GetComponent<Body>();
    anim = player->GetComponent<AnimationController>();
    t.Frames(30, kDt);  // settle on the floor
  }
  void MakeFloor(const char* name, Vec3 at, Vec2 size) {
    SceneObject& f = t.scene().CreateObject(name);
    f.SetLocalPosition(at);
    f.AddComponent<BoxCollider>().size = size;
  }
  void Hold(Key k, bool down) { input->QueueKey(k, down); }
  void Tap(Key k) {
    Hold(k, true);
    t.Frames(1, kDt);
    Hold(k, false);
  }
  float X() const { return player->position().x; }

  TestEngine t;
  Input* input = nullptr;
  Joystick* stick = nullptr;
  SceneObject* player = nullptr;
  PlayerController* pc = nullptr;
  Body* body = nullptr;
  AnimationController* anim = nullptr;
};

TEST_F(Player, DAndATogetherCancelOutFaceLeftAndStillWalk) {
  const float x = X();
  Hold(Key::D, true);
  Hold(Key::A, true);
  t.Frames(10, kDt);
  EXPECT_NEAR(X(), x, 1e-4);
  EXPECT_FLOAT_EQ(player->localScale().x, -0.4f);
  EXPECT_FLOAT_EQ(player->localScale().y, 0.4f);
  EXPECT_TRUE(anim->GetFlag("Move"));
}

TEST_F(Player, JoystickDeadZoneAndKeysWithStickMoveOncePerFrame) {
  const float x = X();
  stick->SetHeldValue({0.02f, 0});
  t.Frames(10, kDt);
  EXPECT_NEAR(X(), x, 1e-4) << "0.02 is inside the dead zone";
  stick->SetHeldValue({0.5f, 0});
  Hold(Key::D, true);
  t.Frames(12, kDt);
  EXPECT_NEAR(X() - x, 5.0f * kDt * 12, 0.01f) << "keyboard and stick together still walk at speed 5";
  EXPECT_FLOAT_EQ(player->localScale().x, 0.4f);
}

TEST_F(Player, GroundJumpWithinTheGraceTimeAfterWalkingOffALedge) {
  Hold(Key::D, true);
  // Walk until the ground ray no longer finds the floor, then a little more.
  int frames = 0;
  while (X() < 3.4f && frames++ < 200) t.Frames(1, kDt);
  Hold(Key::D, false);
  ASSERT_GT(pc->jumpTimer(), 0.0f);
  ASSERT_LT(pc->jumpTimer(), 0.2f) << "in the air, counting down";
  Tap(Key::Space);
  EXPECT_TRUE(pc->canDoubleJump()) << "a ground jump happened";
  EXPECT_GT(body->velocity().y, 5.0f);
}

TEST_F(Player, NoGroundJumpOnceTheGraceTimeIsOver) {
  body->SetVelocity({0, 0});
  player->SetPosition(Vec3(0, 6, 0));  // high in the air
  t.Frames(20, kDt);                   // a third of a second of falling
  ASSERT_LE(pc->jumpTimer(), 0.0f);
  Tap(Key::Space);
  EXPECT_FALSE(pc->canDoubleJump());
  EXPECT_LT(body->velocity().y, 0.0f);
}

TEST_F(Player, DoubleJumpWithinTheWindowResetsVelocityAndIsWeaker) {
  Tap(Key::Space);
  const float groundJump = body->velocity().y;
  ASSERT_TRUE(pc->canDoubleJump());
  body->SetVelocity({3, -4});
  t.Frames(15, kDt);
  Tap(Key::Space);
  EXPECT_FALSE(pc->canDoubleJump());
  // A double jump cancels the body's motion before its impulse (650 / 1.2 x step).
  EXPECT_NEAR(body->velocity().x, 0.0f, 0.05f);
  EXPECT_LT(body->velocity().y, groundJump);
  EXPECT_GT(body->velocity().y, groundJump / 1.2f - 1.0f);
  const float afterDouble = body->velocity().y;
  t.Frames(5, kDt);
  Tap(Key::Space);
  EXPECT_LT(body->velocity().y, afterDouble) << "no third jump in the air";
}

TEST_F(Player, DoubleJumpWindowClosesAfterPointSevenSeconds) {
  Tap(Key::Space);
  t.Frames(40, kDt);  // 0.68 s after the jump
  EXPECT_TRUE(pc->canDoubleJump());
  t.Frames(3, kDt);
  EXPECT_FALSE(pc->canDoubleJump());
}

TEST_F(Player, AnEarlierJumpsTimerEndsALaterWindowEarly) {
  Tap(Key::Space);  // ground jump: its timer ends at 0.7 s
  t.Frames(5, kDt);
  Tap(Key::Space);  // double jump, clears the window without a timer
  ASSERT_FALSE(pc->canDoubleJump());
  body->SetVelocity({0, 0});
  player->SetPosition(Vec3(0, 0.01f, 0));  // back on the floor at once
  t.Frames(10, kDt);
  Tap(Key::Space);  // second ground jump at ~0.3 s: window until ~1 s, but the first timer fires first
  ASSERT_TRUE(pc->canDoubleJump());
  t.Frames(25, kDt);  // ~0.72 s after the first jump
  EXPECT_FALSE(pc->canDoubleJump());
}

TEST_F(Player, InvulnerabilityLeftOverCarriesToTheNextPeriod) {
  pc->isInvulnerable = true;
  t.Frames(30, kDt);  // 0.5 s of 0.8
  EXPECT_NEAR(pc->invulnerableTimer(), 0.3f, 0.02f);
  pc->isInvulnerable = false;
  t.Frames(30, kDt);
  EXPECT_NEAR(pc->invulnerableTimer(), 0.3f, 0.02f) << "stays while not invulnerable";
  pc->isInvulnerable = true;
  t.Frames(17, kDt);
  EXPECT_TRUE(pc->isInvulnerable);
  t.Frames(2, kDt);
  EXPECT_FALSE(pc->isInvulnerable);
  EXPECT_FLOAT_EQ(pc->invulnerableTimer(), 0.8f);
}

TEST_F(Player, StopMovingFreezesInputButTheButtonJumpStillWorks) {
  const float x = X();
  pc->stopMoving = true;
  Hold(Key::D, true);
  t.Frames(10, kDt);
  EXPECT_NEAR(X(), x, 1e-3);
  EXPECT_FALSE(anim->GetFlag("Move"));
  const float held = pc->jumpTimer();
  EXPECT_GT(held, 0.0f) << "the grace time neither counts down nor refreshes";
  Tap(Key::Space);
  EXPECT_FALSE(pc->canDoubleJump()) << "the keyboard is frozen too";
  pc->Jump();
  EXPECT_TRUE(pc->canDoubleJump()) << "the on-screen button does not test stopMoving";
}

// Drops the hero from `height` above the floor at x = 0, at rest.
void DropFrom(Body* body, SceneObject* player, float height) {
  body->SetVelocity({0, 0});
  player->SetPosition(Vec3(0, height, 0));
}

// A long fall ends at the fall speed limit (the body gains at most one physics step of gravity past
// it), showing the falling pose; landing ends the pose.
TEST_F(Player, ALongFallIsCappedAndShowsTheFallingPose) {
  DropFrom(body, player, 25);
  float fastest = 0;
  bool fallPose = false;
  for (int f = 0; f < 240 && player->position().y > 0.3f; ++f) {
    t.Frames(1, kDt);
    fastest = std::max(fastest, -body->velocity().y);
    fallPose = fallPose || anim->IsInState("Fall");
  }
  const float oneStep = 9.81f * 2.5f * t.engine.time().fixedDeltaTime;
  EXPECT_LE(fastest, PlayerController::kMaxFallSpeed + oneStep + 0.01f);
  EXPECT_GT(fastest, PlayerController::kMaxFallSpeed - 0.01f);
  EXPECT_TRUE(fallPose);
  t.Frames(30, kDt);
  EXPECT_FALSE(anim->IsInState("Fall")) << "standing again";
  EXPECT_FALSE(anim->GetFlag("Fall"));
}

}  // namespace
