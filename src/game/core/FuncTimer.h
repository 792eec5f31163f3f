#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

// One-shot, looping and time-limited looping callbacks. Each timer lives on a tick object of its own
// in the current scene, so a scene load drops every pending timer.
class FuncTimer {
 public:
  // Forwards its object's frame tick to the timer it was bound to.
  class TimerHook : public platform::Component {
   public:
    std::function<void()> onUpdate;
    void OnFrameTick() override {
      if (onUpdate) onUpdate();
    }
  };

  FuncTimer(std::function<void()> action, float time);

  static void Create(std::function<void()> action, float time);
  static std::shared_ptr<FuncTimer> CreateLoop(std::function<void()> action, float time);
  static std::shared_ptr<FuncTimer> CreateTimedLoop(std::function<void()> action, float time, float deathTime);
  static std::shared_ptr<FuncTimer> CreateTimedLoop(std::function<void()> action, float time, float deathTime,
                                                    const std::string& name);
  // Stops the timer; a stopped or dropped timer is left as it is.
  static void DestroyLoop(const std::shared_ptr<FuncTimer>& timer);

  platform::Handle<platform::SceneObject> tickObject;
  std::function<void()> action;
  float time = 0;
  float tempTime = 0;
  float bigTime = 0;
  bool isDestroyed = false;

 private:
  enum class Step { Once, Loop, TimedLoop };
  static std::shared_ptr<FuncTimer> Make(std::function<void()> action, float time, const std::string& name,
                                         Step step);
  void Update();
  void LoopUpdate();
  void TimedLoopUpdate();
  void DestroySelf();
  static float FrameTime();
};

}  // namespace game
