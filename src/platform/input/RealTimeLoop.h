#pragma once

#include <functional>

namespace platform {

class Engine;

// When the next frame may start, so that frames come at most `rate` times a second on average
// whatever the driver's vsync does. A late frame moves the schedule instead of being caught up with
// a burst of quick ones.
class FramePacer {
 public:
  explicit FramePacer(double rate) { SetRate(rate); }
  // Rates outside 1..1000 frames a second are clamped into it.
  void SetRate(double rate);
  double rate() const { return 1 / period_; }
  // Seconds to wait at `now` before the next frame may start (0: it may start now).
  double WaitBefore(double now) const { return next_ > now ? next_ - now : 0; }
  // A frame starts at `now`.
  void FrameStarted(double now);

 private:
  double period_ = 1.0 / 60;
  double next_ = 0;
  bool started_ = false;
};

struct RealTimeOptions {
  double limitSeconds = -1;  // seconds of play before returning; negative: until the game quits
  // Frames a second at most; 0: the display's refresh rate (60 when it is unknown).
  double frameCap = 0;
  // While the game is paused (time scale 0) it draws at most this often for a second after each
  // input (menus stay lively), then at `idleRate`; input draws a frame at once.
  double pausedRate = 10;
  double idleRate = 2;
  // More than 0: every frame advances the game by this many seconds, whatever the clock says (a
  // recorded input script then replays step for step, as in a headless run).
  double fixedFrameTime = 0;
};

// The real-time loop, one turn at a time, for hosts that call it once per display frame (a
// browser's animation frames) as well as for the blocking loop below. An unfocused, minimised or
// hidden game draws nothing and its clock stands. `beforeFrame` is called with the seconds played so
// far, before each frame.
class RealTimeLoop {
 public:
  RealTimeLoop(Engine& engine, const RealTimeOptions& options,
               std::function<void(double elapsed)> beforeFrame);
  struct Wait {
    enum class Kind { kNone, kSleep, kInput } kind = Kind::kNone;
    double seconds = 0;  // how long at most (kInput: the wait ends early when input arrives)
  };
  // Runs a frame when one is due; otherwise says what to wait for before the next turn.
  Wait Turn();
  // The host's wait for input (Wait::Kind::kInput) ended with input: the next turn draws at once.
  void InputArrived();
  // The game quit or the time limit was reached.
  bool finished() const;

 private:
  double Now() const;
  Engine& engine_;
  RealTimeOptions options_;
  std::function<void(double)> beforeFrame_;
  double origin_;
  double cap_;
  FramePacer pacer_, pausedPacer_;
  double elapsed_ = 0, last_ = 0, lastInput_ = 0;
  bool wasPaused_ = false, inputArrived_ = false;
};

// Runs frames in real time until the game quits or the limit is reached, sleeping between frames.
// In the browser it hands the loop to the page's animation frames instead and never returns: what
// the caller holds on its stack stays alive while the page lives.
void RunRealTime(Engine& engine, const RealTimeOptions& options,
                 const std::function<void(double elapsed)>& beforeFrame);

// The cap a frame cap setting stands for (0 or less: the display's rate, else 60).
double EffectiveFrameCap(Engine& engine, double setting);

}  // namespace platform
