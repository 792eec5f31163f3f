/*
 * Checks how routines and delayed calls owned by a component advance with the frames a TestEngine
 * is told to run. Stepper records a word between waits, so a test starts a routine, runs frames of
 * a chosen length and compares the record; the delayed calls bump counters instead. Zero time
 * scale and destruction are tried on both, deactivation on routines only.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace platform;
using testsupport::TestEngine;

namespace {

class Stepper : public Component {
 public:
  std::vector<std::string> steps;
  bool go = false;

  Routine Sequence() {
    steps.push_back("start");
    co_await WaitFrame();
    steps.push_back("frame");
    co_await WaitSeconds(0.5f);
    steps.push_back("seconds");
    co_await WaitUntil([this] { return go; });
    steps.push_back("until");
  }
  Routine Forever() {
    for (;;) {
      steps.push_back("tick");
      co_await WaitFrame();
    }
  }
};

TEST(Routines, StepThroughEachKindOfWait) {
  TestEngine t;
  auto& s = t.scene().CreateObject("S").AddComponent<Stepper>();
  s.StartRoutine(s.Sequence());
  EXPECT_EQ(s.steps, (std::vector<std::string>{"start"})) << "the first step runs inside the start call";
  t.Frames(1, 0.1f);
  EXPECT_EQ(s.steps.back(), "frame");
  t.Frames(4, 0.1f);
  EXPECT_EQ(s.steps.back(), "frame") << "0.4 s of the 0.5 s wait";
  // The frame that recorded "frame" does not count towards the wait, so this fifth frame after it
  // completes 5 x 0.1 = 0.5 s.
  t.Frames(1, 0.1f);
  EXPECT_EQ(s.steps.back(), "seconds");
  t.Frames(3, 0.1f);
  EXPECT_EQ(s.steps.back(), "seconds");
  s.go = true;
  t.Frames(1, 0.1f);
  EXPECT_EQ(s.steps.back(), "until");
}

TEST(Routines, PausedTimeHoldsSecondsWaits) {
  TestEngine t;
  auto& s = t.scene().CreateObject("S").AddComponent<Stepper>();
  s.StartRoutine(s.Sequence());
  t.Frames(1, 0.1f);
  t.engine.time().timeScale = 0;
  // Five seconds of frames pass, ten times the wait, yet the full five frames below are still
  // needed.
  t.Frames(50, 0.1f);
  EXPECT_EQ(s.steps.back(), "frame");
  t.engine.time().timeScale = 1;
  t.Frames(5, 0.1f);
  EXPECT_EQ(s.steps.back(), "seconds");
}

TEST(Routines, StopOneStopAllAndEndWithDeactivationAndDestruction) {
  TestEngine t;
  SceneObject& o = t.scene().CreateObject("S");
  auto& s = o.AddComponent<Stepper>();
  RoutineId a = s.StartRoutine(s.Forever());
  s.StartRoutine(s.Forever());
  t.Frames(1);
  // Each routine ticks once inside its start call and once in the frame, 2 x 2 = 4; with one
  // stopped, the next frame adds a single tick.
  EXPECT_EQ(s.steps.size(), 4u);
  s.StopRoutine(a);
  t.Frames(1);
  EXPECT_EQ(s.steps.size(), 5u);
  s.StopAllRoutines();
  t.Frames(1);
  EXPECT_EQ(s.steps.size(), 5u);

  s.StartRoutine(s.Forever());
  // The start call already added the sixth tick, so a count that stays at 6 shows that
  // reactivation does not resume the routine.
  o.SetActive(false);
  o.SetActive(true);
  t.Frames(2);
  EXPECT_EQ(s.steps.size(), 6u) << "deactivation ends the object's routines";

  s.StartRoutine(s.Forever());
  t.scene().Destroy(o);
  t.Frames(2);  // must not resume a routine of a freed component (ASan would tell)
}

TEST(Routines, RefuseToStartOnInactiveObject) {
  TestEngine t;
  SceneObject& o = t.scene().CreateObject("S");
  auto& s = o.AddComponent<Stepper>();
  o.SetActive(false);
  // Id 0 means nothing was started, and the body did not run even to its first wait.
  EXPECT_EQ(s.StartRoutine(s.Forever()), 0u);
  EXPECT_TRUE(s.steps.empty());
  EXPECT_TRUE(Log::Contains("Routine not started", LogLevel::Warning));
}

TEST(DelayedCalls, FireOnScaledTimeRepeatAndEndWithTheComponent) {
  TestEngine t;
  SceneObject& o = t.scene().CreateObject("S");
  auto& s = o.AddComponent<Stepper>();
  int once = 0, again = 0;
  s.CallLater([&] { ++once; }, 0.25f);
  s.CallRepeating([&] { ++again; }, 0.1f, 0.1f);
  t.Frames(1, 0.1f);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(again, 1);
  t.Frames(3, 0.1f);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(again, 4);
  t.engine.time().timeScale = 0;
  t.Frames(10, 0.1f);
  EXPECT_EQ(again, 4);
  t.engine.time().timeScale = 1;
  t.Frames(10, 0.1f);
  EXPECT_EQ(once, 1);
  // The paused frames are not made up for: 4 calls before plus 10 after.
  EXPECT_EQ(again, 14);
  t.scene().Destroy(o);
  t.Frames(5, 0.1f);
  EXPECT_EQ(again, 15) << "the frame of the destroy still runs; none after";
}

}  // namespace
