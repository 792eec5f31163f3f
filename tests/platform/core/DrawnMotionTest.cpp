#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/TestEngine.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;
constexpr float kSpeed = 3;  // units per second

// A body gliding right at constant speed with no gravity.
struct Glider : testsupport::TestEngine {
  Glider() {
    engine.Get<PhysicsWorld>().SetGravity({0, 0});
    SceneObject& o = scene().CreateObject("Glider");
    body = &o.AddComponent<Body>();
    object = &o;
    Frames(1, 0);  // first frames; no step yet
    body->SetVelocity({kSpeed, 0});
  }
  Body* body;
  SceneObject* object;
};

TEST(DrawnMotion, StepFractionFollowsFramesOfAnyLength) {
  testsupport::TestEngine t;
  struct Case {
    float dt;
    long steps;      // physics steps taken so far
    float fraction;  // leftover time over the step
  };
  // 5 ms + 13 ms = 18 ms: no step yet; + 31 ms = 49 ms: two steps, 9 ms over; a long frame of 0.5 s is
  // cut to the longest frame (1/3 s) and its steps to the catch-up limit (8), with one step left over,
  // which the next frame takes however short it is.
  const std::vector<Case> cases{{0.005f, 0, 0.25f}, {0.013f, 0, 0.9f}, {0.031f, 2, 0.45f}, {0.021f, 3, 0.5f},
                                {0.5f, 11, 1.0f},   {0.0f, 12, 0.0f},  {0.01f, 12, 0.5f}};
  for (const Case& c : cases) {
    t.engine.RunFrame(c.dt);
    EXPECT_EQ(t.engine.time().fixedStepCount, c.steps) << "after a frame of " << c.dt;
    EXPECT_NEAR(t.engine.time().stepFraction, c.fraction, 1e-4) << "after a frame of " << c.dt;
  }
}

TEST(DrawnMotion, BodiesAreDrawnBetweenStepsWhileLogicReadsTheStep) {
  Glider g;
  const float start = g.object->position().x;
  std::vector<float> drawn;
  for (int i = 0; i < 24; ++i) {
    g.engine.RunFrame(1.0f / 120);
    // Logic sees whole steps only; drawing sees the frame's own moment, one step behind.
    const long steps = g.engine.time().fixedStepCount;
    EXPECT_NEAR(g.object->position().x - start, kSpeed * kStep * steps, 1e-4);
    drawn.push_back(g.object->DrawnPosition().x);
  }
  for (size_t i = 3; i < drawn.size(); ++i)
    EXPECT_NEAR(drawn[i] - drawn[i - 1], kSpeed / 120, 1e-4) << "frame " << i << ": even steps on screen";
}

TEST(DrawnMotion, TeleportsAreDrawnAtOnceWithoutASmear) {
  Glider g;
  g.Frames(5, 1.0f / 120);
  ASSERT_NE(g.object->DrawnPosition().x, g.object->position().x);
  g.object->SetPosition(Vec2{40, 2});
  EXPECT_EQ(g.object->DrawnPosition().x, 40) << "moved by code: drawn where it is";
  EXPECT_EQ(g.object->DrawnPosition().y, 2);
  // The next step starts from the new place: nothing is drawn between the old and the new.
  for (int i = 0; i < 6; ++i) {
    g.engine.RunFrame(1.0f / 120);
    EXPECT_GE(g.object->DrawnPosition().x, 40.0f);
    EXPECT_LE(g.object->DrawnPosition().x, g.object->position().x);
  }
}

TEST(DrawnMotion, ChildrenAndHeldObjectsMoveWithTheDrawnBody) {
  Glider g;
  SceneObject& hand = g.scene().CreateObject("Hand", g.object);
  hand.SetLocalPosition(Vec2{0.5f, 1});
  SceneObject& cargo = g.scene().CreateObject("Cargo");
  g.Frames(7, 1.0f / 120);
  const float lag = g.object->position().x - g.object->DrawnPosition().x;
  ASSERT_GT(lag, 0.001f);
  EXPECT_NEAR(hand.position().x - hand.DrawnPosition().x, lag, 1e-5);
  // Held at the hand by code: drawn with the hand, until code moves it on its own.
  cargo.SetPosition(hand.position());
  EXPECT_EQ(cargo.DrawnPosition().x, cargo.position().x);
  cargo.DrawAlongWith(hand);
  EXPECT_NEAR(cargo.DrawnPosition().x, hand.DrawnPosition().x, 1e-5);
  cargo.SetPosition(Vec2{-5, 0});
  EXPECT_EQ(cargo.DrawnPosition().x, -5);
}

TEST(DrawnMotion, RotationIsDrawnBetweenSteps) {
  Glider g;
  g.body->SetVelocity({0, 0});
  g.object->SetRotation(179);
  g.Frames(1, kStep);
  g.body->SetAngularVelocity(100);  // 2 degrees a step
  g.Frames(1, kStep);
  g.engine.RunFrame(kStep / 2);
  const Affine2 m = g.object->DrawnWorldMatrix();
  const float drawnDeg = std::atan2(m.b, m.a) * kRadToDeg;
  EXPECT_NEAR(std::remainder(drawnDeg - g.object->rotation(), 360.0f), -1.0f, 0.05f);
}

}  // namespace
