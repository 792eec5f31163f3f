/*
 * Drives the engine frame by frame from SDL's performance counter, until a quit request or the
 * time limit ends the loop.
 */
#include "platform/core/RealTimeLoop.h"

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace platform {

void RunRealTime(Engine& engine, double limitSeconds, const std::function<void(double elapsed)>& beforeFrame) {
  Input& input = engine.Get<Input>();
  double elapsed = 0;
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!engine.quitRequested() && (limitSeconds < 0 || elapsed < limitSeconds)) {
    if (!input.focused()) {
      // With a null event SDL leaves what arrived in the queue, for PollEvents to take.
      SDL_WaitEventTimeout(nullptr, 100);
      input.PollEvents();
      // Moving the starting point on keeps the wait out of the next dt.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>((now - last) / freq);
    last = now;
    elapsed += dt;
    if (beforeFrame) beforeFrame(elapsed);
    engine.RunFrame(dt);
  }
}

}  // namespace platform
