#include "platform/input/RealTimeLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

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

RealTimeLoop::RealTimeLoop(Engine& engine, const RealTimeOptions& options,
                           std::function<void(double elapsed)> beforeFrame)
    : engine_(engine),
      options_(options),
      beforeFrame_(std::move(beforeFrame)),
      origin_(SteadySeconds()),
      cap_(EffectiveFrameCap(engine, options.frameCap)),
      pacer_(60),
      pausedPacer_(60) {
  // A vsync that holds sets the pace by itself: the cap then sits a little above the display's
  // rate, so it only ever catches a vsync that does not hold.
  const Renderer* renderer = engine.Service<Renderer>();
  if (options.frameCap <= 0 && renderer && renderer->vsync()) cap_ *= 1.04;
  Log::Message("Frames capped at {:.0f} a second", cap_);
  pacer_.SetRate(cap_);
  pausedPacer_.SetRate(std::min(cap_, options.pausedRate));
  last_ = lastInput_ = Now();
}

double RealTimeLoop::Now() const {
  return SteadySeconds() - origin_;
}

bool RealTimeLoop::finished() const {
  return engine_.quitRequested() || (options_.limitSeconds >= 0 && elapsed_ >= options_.limitSeconds);
}

void RealTimeLoop::InputArrived() {
  inputArrived_ = true;
}

RealTimeLoop::Wait RealTimeLoop::Turn() {
  Input& input = engine_.Get<Input>();
  if (!input.focused()) {
    input.PollEvents();
    last_ = Now();
    if (input.focused()) return {};  // back: the next turn runs a frame
    return {Wait::Kind::kInput, 0.1};
  }
  const bool paused = engine_.time().timeScale == 0;
  if (paused) {
    // Paused: wake for input, else now and then for the interface's own clock.
    if (!wasPaused_) lastInput_ = Now();
    if (inputArrived_) {
      lastInput_ = Now();
    } else {
      pausedPacer_.SetRate(std::min(cap_, Now() - lastInput_ < 1 ? options_.pausedRate : options_.idleRate));
      if (double wait = pausedPacer_.WaitBefore(Now()); wait > 0) return {Wait::Kind::kInput, wait};
    }
  }
  wasPaused_ = paused;
  // Input that woke a paused game is kept until its frame runs, the cap's short sleep between.
  if (double wait = pacer_.WaitBefore(Now()); wait > 0) return {Wait::Kind::kSleep, wait};
  inputArrived_ = false;
  const double t = Now();
  pacer_.FrameStarted(t);
  pausedPacer_.FrameStarted(t);
  const float dt = static_cast<float>(options_.fixedFrameTime > 0 ? options_.fixedFrameTime : t - last_);
  last_ = t;
  elapsed_ += dt;
  if (beforeFrame_) beforeFrame_(elapsed_);
  engine_.RunFrame(dt);
  return {};
}

#ifndef __EMSCRIPTEN__
void RunRealTime(Engine& engine, const RealTimeOptions& options,
                 const std::function<void(double elapsed)>& beforeFrame) {
  RealTimeLoop loop(engine, options, beforeFrame);
  Input& input = engine.Get<Input>();
  while (!loop.finished()) {
    const RealTimeLoop::Wait wait = loop.Turn();
    if (wait.kind == RealTimeLoop::Wait::Kind::kSleep) {
      std::this_thread::sleep_for(std::chrono::duration<double>(wait.seconds));
    } else if (wait.kind == RealTimeLoop::Wait::Kind::kInput) {
      if (input.WaitForEvent(wait.seconds) && input.focused()) loop.InputArrived();
    }
  }
}
#else
// The browser calls the loop once per animation frame, paced by the display; the loop's own cap
// then only matters when a setting asks for fewer frames. Waiting for input is looking for it.
void RunRealTime(Engine& engine, const RealTimeOptions& options,
                 const std::function<void(double elapsed)>& beforeFrame) {
  static RealTimeLoop* loop = nullptr;  // the page has one loop, for its whole life
  RealTimeOptions paced = options;
  if (paced.frameCap <= 0) paced.frameCap = 1000;
  loop = new RealTimeLoop(engine, paced, beforeFrame);
  emscripten_set_main_loop(
      [] {
        if (loop->finished()) {
          emscripten_cancel_main_loop();
          return;
        }
        const RealTimeLoop::Wait wait = loop->Turn();
        if (wait.kind == RealTimeLoop::Wait::Kind::kInput) {
          SDL_PumpEvents();
          if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            loop->InputArrived();
        }
      },
      0, 1);
}
#endif

}  // namespace platform
