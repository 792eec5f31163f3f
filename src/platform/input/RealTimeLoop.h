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
};

// Runs frames in real time until the game quits or the limit is reached. An unfocused, minimised
// or hidden game draws nothing and its clock stands. `beforeFrame` is called with the seconds played
// so far, before each frame.
void RunRealTime(Engine& engine, const RealTimeOptions& options, const std::function<void(double elapsed)>& beforeFrame);

// The cap a frame cap setting stands for (0 or less: the display's rate, else 60).
double EffectiveFrameCap(Engine& engine, double setting);

}  // namespace platform
