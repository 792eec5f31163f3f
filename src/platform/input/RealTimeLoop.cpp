#include "platform/input/RealTimeLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

namespace platform {

void FramePacer::SetRate(double rate) {
  if (!(rate >= 1)) rate = 1;
  period_ = 1 / std::min(rate, 1000.0);
}

void FramePacer::FrameStarted(double now) {
  // Within a period of the schedule, keep to it (the average holds the rate exactly); further
  // behind, start a new schedule from here.
  if (!started_ || now > next_ + period_) next_ = now;
  next_ += period_;
  started_ = true;
}

double EffectiveFrameCap(Engine& engine, double setting) {
  if (setting > 0) return setting;
  const Renderer* r = engine.Service<Renderer>();
  const int refresh = r ? r->refreshRate() : 0;
  return refresh > 0 ? refresh : 60;
}

void RunRealTime(Engine& engine, const RealTimeOptions& options, const std::function<void(double elapsed)>& beforeFrame) {
  using Clock = std::chrono::steady_clock;
  Input& input = engine.Get<Input>();
  const Clock::time_point origin = Clock::now();
  auto now = [&] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
  double cap = EffectiveFrameCap(engine, options.frameCap);
  // A vsync that holds sets the pace by itself: the cap then sits a little above the display's
  // rate, so it only ever catches a vsync that does not hold.
  const Renderer* renderer = engine.Service<Renderer>();
  if (options.frameCap <= 0 && renderer && renderer->vsync()) cap *= 1.04;
  Log::Message("Frames capped at {:.0f} a second", cap);
  FramePacer pacer(cap);
  FramePacer pausedPacer(std::min(cap, options.pausedRate));
  double elapsed = 0;
  double last = now();
  double lastInput = last;
  bool wasPaused = false;
  while (!engine.quitRequested() && (options.limitSeconds < 0 || elapsed < options.limitSeconds)) {
    if (!input.focused()) {
      input.WaitForEvent(0.1);
      input.PollEvents();
      last = now();
      continue;
    }
    const bool paused = engine.time().timeScale == 0;
    if (paused) {
      // Paused: wake for input, else now and then for the interface's own clock.
      if (!wasPaused) lastInput = now();
      pausedPacer.SetRate(std::min(cap, now() - lastInput < 1 ? options.pausedRate : options.idleRate));
      if (double wait = pausedPacer.WaitBefore(now()); wait > 0) {
        if (!input.WaitForEvent(wait)) continue;
        lastInput = now();
      }
    }
    wasPaused = paused;
    if (double wait = pacer.WaitBefore(now()); wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    const double t = now();
    pacer.FrameStarted(t);
    pausedPacer.FrameStarted(t);
    const float dt = static_cast<float>(t - last);
    last = t;
    elapsed += dt;
    if (beforeFrame) beforeFrame(elapsed);
    engine.RunFrame(dt);
  }
}

}  // namespace platform
