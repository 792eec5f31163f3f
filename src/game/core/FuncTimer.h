#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"

namespace platform {
class Scene;
}

namespace game {

// One-shot, looping and time-limited looping callbacks on the scene's scaled clock. Each timer is a
// routine of the scene itself, stepped once a frame after the frame ticks: it outlives the component
// that made it, a scene load drops it, and a time scale of 0 holds it.
class FuncTimer {
 public:
  FuncTimer(std::function<void()> action, float time);

  static void Create(platform::Scene& scene, std::function<void()> action, float time);
  static std::shared_ptr<FuncTimer> CreateLoop(platform::Scene& scene, std::function<void()> action,
                                               float time);
  static std::shared_ptr<FuncTimer> CreateTimedLoop(platform::Scene& scene, std::function<void()> action,
                                                    float time, float deathTime);
  // Stops the timer; a stopped timer, or one its scene's load dropped, is left as it is.
  static void DestroyLoop(const std::shared_ptr<FuncTimer>& timer);

  std::function<void()> action;
  float time = 0;
  float tempTime = 0;
  float bigTime = 0;
  bool isDestroyed = false;
  // Alive while the scene content the timer was made in stands.
  std::shared_ptr<platform::Anchor> life;

  enum class Step { Once, Loop, TimedLoop };

 private:
  static platform::Routine Run(platform::Scene& scene, std::shared_ptr<FuncTimer> timer, Step step);
  static std::shared_ptr<FuncTimer> Make(platform::Scene& scene, std::function<void()> action, float time,
                                         Step step);
  // One frame of `dt` scaled seconds; false once the timer is done.
  bool Advance(Step step, float dt);
  void DestroySelf();
};

}  // namespace game
