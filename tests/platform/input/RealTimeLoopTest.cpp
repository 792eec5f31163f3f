// The per-frame form of the real-time loop, as a browser drives it: one turn per display frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/input/RealTimeLoop.h"
#include "support/TestEngine.h"

namespace {

using namespace platform;

// Turns at about 60 a second for a third of a second; the frames the loop ran.
int FramesOverTurns(testsupport::TestEngine& t, double cap) {
  RealTimeOptions o;
  o.frameCap = cap;
  int frames = 0;
  RealTimeLoop loop(t.engine, o, [&](double) { ++frames; });
  for (int turn = 0; turn < 20; ++turn) {
    loop.Turn();
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  return frames;
}

TEST(RealTimeLoop, AHostsTurnsRunAFrameEachUnlessTheCapIsLower) {
  testsupport::TestEngine t;
  EXPECT_EQ(FramesOverTurns(t, 1000), 20) << "paced by the host: every turn is a frame";
  const int halved = FramesOverTurns(t, 30);
  EXPECT_GE(halved, 9);
  EXPECT_LE(halved, 12) << "a cap of 30 takes every other display frame";
}

TEST(RealTimeLoop, APausedGameAsksToWaitForInputAndDrawsAtOnceWhenItComes) {
  testsupport::TestEngine t;
  RealTimeOptions o;
  o.frameCap = 1000;
  int frames = 0;
  RealTimeLoop loop(t.engine, o, [&](double) { ++frames; });
  loop.Turn();
  t.engine.time().timeScale = 0;
  loop.Turn();
  const int before = frames;
  const RealTimeLoop::Wait wait = loop.Turn();
  EXPECT_EQ(wait.kind, RealTimeLoop::Wait::Kind::kInput);
  EXPECT_GT(wait.seconds, 0);
  EXPECT_EQ(frames, before);
  loop.InputArrived();
  // The cap may ask for a short sleep first; the input is not forgotten meanwhile.
  for (RealTimeLoop::Wait w = loop.Turn(); w.kind == RealTimeLoop::Wait::Kind::kSleep; w = loop.Turn())
    std::this_thread::sleep_for(std::chrono::duration<double>(w.seconds));
  EXPECT_EQ(frames, before + 1);
}

TEST(RealTimeLoop, FinishesAtItsLimit) {
  testsupport::TestEngine t;
  RealTimeOptions o;
  o.frameCap = 1000;
  o.limitSeconds = 0.05;
  RealTimeLoop loop(t.engine, o, nullptr);
  for (int i = 0; i < 1000 && !loop.finished(); ++i) {
    loop.Turn();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(loop.finished());
}

}  // namespace
