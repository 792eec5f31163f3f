#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/RealTimeLoop.h"
#include "support/TestEngine.h"

namespace {

using namespace platform;

// Frames that take `work` seconds each, paced on a clock of our own; the frames started in 1 s.
int FramesInOneSecond(double rate, double work, double slowFrameAt = -1) {
  FramePacer pacer(rate);
  double now = 0;
  int frames = 0;
  while (true) {
    now += pacer.WaitBefore(now);
    if (now >= 1 - 1e-9) return frames;
    pacer.FrameStarted(now);
    ++frames;
    now += work;
    if (slowFrameAt >= 0 && frames == static_cast<int>(slowFrameAt * rate)) now += 0.1;
  }
}

TEST(FramePacer, NeverStartsMoreFramesThanTheRate) {
  struct Case {
    double rate, work;
    int most, least;
  };
  for (const Case& c : {Case{60, 0, 60, 60}, Case{60, 0.004, 60, 60}, Case{144, 0.001, 144, 144},
                        Case{120, 0.0125, 80, 80}, Case{60, 0.05, 20, 20}}) {
    const int n = FramesInOneSecond(c.rate, c.work);
    EXPECT_LE(n, c.most) << c.rate << " Hz, frames of " << c.work << " s";
    EXPECT_GE(n, c.least) << c.rate << " Hz, frames of " << c.work << " s";
  }
}

TEST(FramePacer, ALateFrameIsNotMadeUpWithABurst) {
  // A tenth of a second lost at 60 Hz: the frames after it come a period apart again.
  FramePacer pacer(60);
  pacer.FrameStarted(0);
  pacer.FrameStarted(0.2);
  EXPECT_NEAR(pacer.WaitBefore(0.2), 1.0 / 60, 1e-9);
  EXPECT_LE(FramesInOneSecond(60, 0, 0.5), 60 - 5);
}

TEST(FramePacer, HoldsTheCapInRealTimeWithoutVsync) {
  testsupport::TestEngine t;
  int frames = 0;
  RealTimeOptions o;
  o.limitSeconds = 0.3;
  o.frameCap = 60;
  RunRealTime(t.engine, o, [&](double) { ++frames; });
  EXPECT_LE(frames, 0.3 * 60 + 2);
  EXPECT_GE(frames, 5) << "the machine is not that slow";
}

TEST(FramePacer, APausedGameDrawsSeldom) {
  testsupport::TestEngine t;
  t.engine.time().timeScale = 0;
  int frames = 0;
  RealTimeOptions o;
  o.limitSeconds = 0.3;
  o.frameCap = 60;
  // The paused clock stands still, so the limit counts the interface's time.
  double last = 0;
  RunRealTime(t.engine, o, [&](double elapsed) {
    ++frames;
    last = elapsed;
  });
  EXPECT_GE(last, 0.3);
  EXPECT_LE(frames, 0.3 * o.pausedRate + 2);
  EXPECT_GE(frames, 2) << "the interface still gets a frame now and then";
}

}  // namespace
