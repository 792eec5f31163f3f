/*
 * Checks how timers count, fire and end by stepping an engine through frames and counting the
 * callback's calls. Each timer lives on a tick object in the current scene, so it runs on scaled
 * frame time and goes away when it finishes or its scene is replaced. The tests therefore look
 * both at the calls and at whether the named tick object is still there.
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
  std::function<void()> onFrame;
  void OnFrameTick() override {
    if (onFrame) onFrame();
  }
};

TEST(FuncTimer, ZeroDelayFiresOnFirstTickNeverInsideCreate) {
  TestEngine t;
  int calls = 0;
  FuncTimer::Create([&] { ++calls; }, 0);
  EXPECT_EQ(calls, 0);
  ASSERT_NE(t.scene().Find("Function Timer"), nullptr);
  t.Frames(1);  // the tick object's first frame
  EXPECT_EQ(calls, 1);
  t.Frames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.scene().Find("Function Timer"), nullptr) << "a fired one-shot removes its tick object";
}

TEST(FuncTimer, PausedTimeHoldsAOneShotThenItFiresAfterScaledTime) {
  TestEngine t;
  int calls = 0;
  t.engine.time().timeScale = 0;
  FuncTimer::Create([&] { ++calls; }, 2);
  t.Frames(600, 0.125f);
  EXPECT_EQ(calls, 0);
  t.engine.time().timeScale = 1;
  // Frames of 0.125 s add up without rounding: 15 make 1.875 s, and the sixteenth reaches 2 s
  // exactly.
  t.Frames(15, 0.125f);
  EXPECT_EQ(calls, 0);
  t.Frames(1, 0.125f);
  EXPECT_EQ(calls, 1);
}

TEST(FuncTimer, LoopDropsOvershootAndNeverCatchesUp) {
  TestEngine t;
  t.engine.time().maxFrameTime = 5;  // let one frame really be 2 s long
  std::vector<long> frames;
  auto loop = FuncTimer::CreateLoop([&] { frames.push_back(t.engine.time().frameCount); }, 0.5f);
  t.Frames(8, 0.125f);
  EXPECT_EQ(frames, (std::vector<long>{4, 8})) << "every fourth frame";
  // This frame spans four intervals of 0.5 s but makes one call, and the rest is dropped: the next
  // call needs four more short frames.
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
  FuncTimer::CreateTimedLoop([&] { ++calls; }, 0.01f, 2);
  // The interval is shorter than a frame, so each tick calls once: 2 s at 60 frames a second is
  // 120 ticks, less the silent last one, 119. Running for 3 s makes sure the timer has ended.
  t.Frames(static_cast<int>(3 / GetParam().frameTime), GetParam().frameTime);
  EXPECT_NEAR(calls, GetParam().expectedCalls, 1);
  EXPECT_EQ(t.scene().Find("Timed Loop Function"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, FuncTimerTimedLoop,
                         ::testing::Values(TimedCase{1.0f / 60, 119}, TimedCase{1.0f / 30, 59}),
                         [](const auto& info) { return std::to_string(std::lround(1 / info.param.frameTime)) + "fps"; });

TEST(FuncTimer, TimedLoopShorterThanItsFirstFrameMakesNoCall) {
  TestEngine t;
  int calls = 0;
  FuncTimer::CreateTimedLoop([&] { ++calls; }, 0.0f, 0.01f, "Short");
  ASSERT_NE(t.scene().Find("Short"), nullptr);
  t.Frames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t.scene().Find("Short"), nullptr);
}

TEST(FuncTimer, LoopStoppingItselfFromItsCallbackCallsOnce) {
  TestEngine t;
  int calls = 0;
  // Declared before the lambda, which captures it by reference; this works because the first call
  // comes on a later tick, when `loop` has been assigned.
  std::shared_ptr<FuncTimer> loop;
  loop = FuncTimer::CreateLoop(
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

TEST(FuncTimer, StopFromAnEarlierComponentInTheSameFramePreventsTheCall) {
  TestEngine t;
  // Created before the loop, so its component ticks first and can stop the loop ahead of its call
  // in the same frame.
  auto& probe = t.scene().CreateObject("Earlier").AddComponent<Probe>();
  int calls = 0;
  auto loop = FuncTimer::CreateLoop([&] { ++calls; }, 0.01f);
  t.Frames(3);
  ASSERT_EQ(calls, 3);
  probe.onFrame = [&] { FuncTimer::DestroyLoop(loop); };
  t.Frames(1);
  EXPECT_EQ(calls, 3);
  t.Frames(1);
  EXPECT_EQ(t.scene().Find("Function Looper"), nullptr);
}

TEST(FuncTimer, PendingOneShotIsDroppedByASceneLoad) {
  TestEngine t;
  t.engine.scenes().AddInline("A", json::parse(R"({"objects":[]})"));
  t.engine.scenes().AddInline("B", json::parse(R"({"objects":[]})"));
  ASSERT_TRUE(t.engine.LoadSceneNow("A"));
  int calls = 0;
  FuncTimer::Create([&] { ++calls; }, 0.5f);
  auto loop = FuncTimer::CreateLoop([&] { ++calls; }, 0.1f);
  // Two frames are too short for either timer; the 120 after the load would be enough for both had
  // they survived.
  t.Frames(2);
  t.engine.LoadScene("B");
  t.Frames(120);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(loop->tickObject);
  EXPECT_FALSE(loop->isDestroyed) << "a dropped timer is inert but was never stopped";
  FuncTimer::DestroyLoop(loop);
  EXPECT_FALSE(loop->isDestroyed);
}

TEST(FuncTimer, TimersMayBeCreatedFromTimerCallbacks) {
  TestEngine t;
  std::vector<std::string> order;
  FuncTimer::Create(
      [&] {
        order.push_back("first");
        FuncTimer::Create([&] { order.push_back("second"); }, 0);
        // Even with no delay the new timer waits for a later tick, so the list still has one entry
        // here.
        EXPECT_EQ(order.size(), 1u);
      },
      0.1f);
  t.Frames(12);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
