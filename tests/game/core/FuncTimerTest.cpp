/*
 * Checks when scene timers call back and when they stop, using one-shots, endless loops and loops
 * with a lifetime. Timers belong to a scene and advance with its scaled time after the components
 * have ticked, so creating one does not call it, and a stop made earlier in the frame still
 * counts. A loop is held through a shared pointer, which lets a test stop it and read its state
 * after it has ended or its scene has gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/FuncTimer.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using game::FuncTimer;
using namespace platform;
using testsupport::TestEngine;

namespace {

// Runs a frame function for this component on each frame tick (placed before or after timers).
class Probe : public Component {
 public:
  // May stay empty; tests fill it in later, once the timer it is to act on exists.
  std::function<void()> onFrame;
  void OnFrameTick() override {
    if (onFrame) onFrame();
  }
};

TEST(FuncTimer, ZeroDelayFiresOnFirstTickNeverInsideCreate) {
  TestEngine t;
  int calls = 0;
  const size_t objects = t.scene().ObjectCount();
  FuncTimer::Create(
      t.scene(), [&] { ++calls; }, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t.scene().ObjectCount(), objects) << "a timer is no scene object";
  t.Frames(1);
  EXPECT_EQ(calls, 1);
  t.Frames(5);
  EXPECT_EQ(calls, 1);
}

TEST(FuncTimer, PausedTimeHoldsAOneShotThenItFiresAfterScaledTime) {
  TestEngine t;
  int calls = 0;
  t.engine.time().timeScale = 0;
  FuncTimer::Create(
      t.scene(), [&] { ++calls; }, 2);
  // Lets 600 * 0.125 = 75 s of real frame time pass, none of which may count towards the 2 s
  // delay.
  t.Frames(600, 0.125f);
  EXPECT_EQ(calls, 0);
  t.engine.time().timeScale = 1;
  // 15 * 0.125 = 1.875 s is just short of 2 s, and the next frame reaches it exactly. An eighth is
  // exact in binary, so rounding cannot shift the frame.
  t.Frames(15, 0.125f);
  EXPECT_EQ(calls, 0);
  t.Frames(1, 0.125f);
  EXPECT_EQ(calls, 1);
}

TEST(FuncTimer, LoopDropsOvershootAndNeverCatchesUp) {
  TestEngine t;
  t.engine.time().maxFrameTime = 5;  // let one frame really be 2 s long
  std::vector<long> frames;
  auto loop = FuncTimer::CreateLoop(
      t.scene(), [&] { frames.push_back(t.engine.time().frameCount); }, 0.5f);
  t.Frames(8, 0.125f);
  EXPECT_EQ(frames, (std::vector<long>{4, 8})) << "every fourth frame";
  // The frame spans four intervals but gives one call. The 1.5 s left over is dropped, so the next
  // call needs four more frames of 0.125 s; had it been kept, a call would have come in the three
  // frames below.
  t.Frames(1, 2.0f);
  EXPECT_EQ(frames.size(), 3u) << "a long frame calls once";
  t.Frames(3, 0.125f);
  EXPECT_EQ(frames.size(), 3u);
  t.Frames(1, 0.125f);
  EXPECT_EQ(frames.size(), 4u) << "the next call follows a whole interval later";
  FuncTimer::DestroyLoop(loop);
  t.Frames(10, 0.125f);
  EXPECT_EQ(frames.size(), 4u);
}

struct TimedCase {
  float frameTime;
  int expectedCalls;
};

class FuncTimerTimedLoop : public ::testing::TestWithParam<TimedCase> {};

TEST_P(FuncTimerTimedLoop, CallsEveryFrameForItsLifetimeWithoutACallOnTheLastTick) {
  TestEngine t;
  int calls = 0;
  // The interval is shorter than a frame, so each tick is due for a call. In 2 s there are 120
  // ticks at 60 frames a second and 60 at 30; the tick that ends the lifetime makes no call,
  // leaving 119 and 59.
  auto loop = FuncTimer::CreateTimedLoop(
      t.scene(), [&] { ++calls; }, 0.01f, 2);
  t.Frames(static_cast<int>(3 / GetParam().frameTime), GetParam().frameTime);
  // One call of slack, because summed frame times may reach 2 s a tick early or late.
  EXPECT_NEAR(calls, GetParam().expectedCalls, 1);
  EXPECT_TRUE(loop->isDestroyed);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, FuncTimerTimedLoop,
                         ::testing::Values(TimedCase{1.0f / 60, 119}, TimedCase{1.0f / 30, 59}),
                         [](const auto& info) {
                           // Rounded because the inverse of a float frame time need not be whole.
                           // The digits also keep the test name within the characters GoogleTest
                           // allows.
                           return std::to_string(std::lround(1 / info.param.frameTime)) + "fps";
                         });

TEST(FuncTimer, TimedLoopShorterThanItsFirstFrameMakesNoCall) {
  TestEngine t;
  int calls = 0;
  // The first tick already passes the 0.01 s lifetime, so it is also the last and makes no call,
  // even with an interval of zero.
  auto loop = FuncTimer::CreateTimedLoop(
      t.scene(), [&] { ++calls; }, 0.0f, 0.01f);
  t.Frames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(loop->isDestroyed);
}

TEST(FuncTimer, LoopStoppingItselfFromItsCallbackCallsOnce) {
  TestEngine t;
  int calls = 0;
  // Declared before the loop is made so that the callback can capture it by reference. Creating a
  // timer does not run the callback, so the pointer is set by the time it is read.
  std::shared_ptr<FuncTimer> loop;
  loop = FuncTimer::CreateLoop(
      t.scene(),
      [&] {
        ++calls;
        FuncTimer::DestroyLoop(loop);
      },
      0.01f);
  t.Frames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(loop->isDestroyed);
  FuncTimer::DestroyLoop(loop);  // a second stop does nothing
}

// Timers step after every frame tick, so a stop in any component's tick of that frame, one made
// before the timer or after it, prevents the call.
TEST(FuncTimer, StopFromAComponentTickInTheSameFramePreventsTheCall) {
  for (bool probeFirst : {true, false}) {
    TestEngine t;
    // Creates the probe on either side of the timer, so a result that depended on creation order
    // would fail in one of the two rounds.
    Probe* probe = probeFirst ? &t.scene().CreateObject("Earlier").AddComponent<Probe>() : nullptr;
    int calls = 0;
    auto loop = FuncTimer::CreateLoop(
        t.scene(), [&] { ++calls; }, 0.01f);
    if (!probe) probe = &t.scene().CreateObject("Later").AddComponent<Probe>();
    t.Frames(3);
    // Shows that the loop calls on every frame, so the missing call in the next frame must come
    // from the stop.
    ASSERT_EQ(calls, 3);
    probe->onFrame = [&] { FuncTimer::DestroyLoop(loop); };
    t.Frames(3);
    EXPECT_EQ(calls, 3) << (probeFirst ? "probe before the timer" : "probe after the timer");
  }
}

// A timer belongs to the scene, not to the component that made it: it fires after its maker is gone.
TEST(FuncTimer, OutlivesTheComponentThatMadeIt) {
  TestEngine t;
  SceneObject& maker = t.scene().CreateObject("Maker");
  auto& probe = maker.AddComponent<Probe>();
  int calls = 0;
  t.Frames(1);
  bool made = false;
  // The flag keeps the probe to a single timer, should it tick again before its object is removed.
  probe.onFrame = [&] {
    if (made) return;
    made = true;
    FuncTimer::Create(
        probe.scene(), [&] { ++calls; }, 0.1f);
    probe.scene().Destroy(maker);
  };
  t.Frames(2);
  ASSERT_EQ(t.scene().Find("Maker"), nullptr);
  t.Frames(10);
  EXPECT_EQ(calls, 1);
}

TEST(FuncTimer, PendingOneShotIsDroppedByASceneLoad) {
  TestEngine t;
  t.engine.scenes().AddInline("A", json::parse(R"({"objects":[]})"));
  t.engine.scenes().AddInline("B", json::parse(R"({"objects":[]})"));
  ASSERT_TRUE(t.engine.LoadSceneNow("A"));
  int calls = 0;
  FuncTimer::Create(
      t.scene(), [&] { ++calls; }, 0.5f);
  auto loop = FuncTimer::CreateLoop(
      t.scene(), [&] { ++calls; }, 0.1f);
  t.Frames(2);
  t.engine.LoadScene("B");
  t.Frames(120);
  EXPECT_EQ(calls, 0);
  // Leaving the scene ends the timer's life but does not set isDestroyed, which records an
  // explicit stop. Stopping it afterwards changes nothing, so the flag stays false.
  EXPECT_FALSE(loop->life->alive);
  EXPECT_FALSE(loop->isDestroyed) << "a dropped timer is inert but was never stopped";
  FuncTimer::DestroyLoop(loop);
  EXPECT_FALSE(loop->isDestroyed);
}

TEST(FuncTimer, TimersMayBeCreatedFromTimerCallbacks) {
  TestEngine t;
  std::vector<std::string> order;
  FuncTimer::Create(
      t.scene(),
      [&] {
        order.push_back("first");
        // Even with no delay the new timer waits for a later step instead of running inside
        // Create, so the list still holds one entry right after this call.
        FuncTimer::Create(
            t.scene(), [&] { order.push_back("second"); }, 0);
        EXPECT_EQ(order.size(), 1u);
      },
      0.1f);
  t.Frames(12);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
