#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class AnimationController;
}

namespace game {

// The animated full-screen fade. Its animations call EventTrigger when the screen is covered (the
// callback's moment) and Disable at their end.
class Fade : public platform::Component {
 public:
  void FadeIn(std::function<void()> callback);
  void FadeOut(std::function<void()> callback);
  void FadeInOut(std::function<void()> callback);
  void EventTrigger();
  void Disable();

  void OnCreate() override;

 private:
  void Play(const char* trigger, std::function<void()> callback);
  platform::Handle<platform::AnimationController> animator_;
  std::function<void()> onFadeFinished_;
};

}  // namespace game
