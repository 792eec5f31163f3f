#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {
class AnimationController;
}

namespace demo {

class DemoFade;

// Sandbox for the animation controller ("Demo Animation" scene): plays a fixed script on a multi-part
// rig (walk, jump, attack, carry) and on a full-screen fade, so the whole controller can be watched in
// one headless run. Sits on the rig's root beside its controller, so it also receives the rig's events.
class AnimationDemoRig : public platform::Component {
 public:
  platform::Handle<DemoFade> fade;
  float walkSpeed = 2;  // units per second while the "Move" flag is set
  // Counters the dump shows.
  int swings = 0;
  int fadesCovered = 0;

  void OnFirstFrame() override;
  void OnFrameTick() override;
  // Animation event of the attack clip at the moment the sword is out.
  void Swing();

 private:
  void Walk(bool on, float direction);
  platform::AnimationController* controller() const;
  float direction_ = 0;
};

// The overlay's side of a full-screen fade with a finishing callback, as the game's fade behaves: a call
// stores its callback and fires the trigger; the fade animations call EventTrigger while the screen is
// covered and Disable at their end.
class DemoFade : public platform::Component {
 public:
  void FadeIn(std::function<void()> callback) { Start("In", std::move(callback)); }
  void FadeOut(std::function<void()> callback) { Start("Out", std::move(callback)); }
  void FadeInOut(std::function<void()> callback) { Start("InOut", std::move(callback)); }
  // Animation events.
  void EventTrigger();
  void Disable();

 private:
  void Start(const char* trigger, std::function<void()> callback);
  std::function<void()> onFadeFinished_;
};

}  // namespace demo
