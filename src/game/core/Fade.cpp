/*
 * Starts a fade by storing a callback and firing an animation trigger; the animation then calls
 * back into EventTrigger, which runs the callback.
 */
#include "game/core/Fade.h"

#include "platform/animation/AnimationController.h"
#include "platform/core/Log.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(Fade, "Fade") {
  // These operations carry no callback, so starting a fade through them drops one stored earlier.
  type.Operation("EventTrigger", &Fade::EventTrigger)
      .Operation("Disable", &Fade::Disable)
      .Operation("FadeIn", platform::ArgKind::None, [](Fade& f, const platform::OpArg&) { f.FadeIn({}); })
      .Operation("FadeOut", platform::ArgKind::None, [](Fade& f, const platform::OpArg&) { f.FadeOut({}); });
}

void Fade::OnCreate() {
  if (auto* a = object().GetComponent<platform::AnimationController>())
    animator_ = a->handle<platform::AnimationController>();
}

// A new fade replaces the stored callback, also with none.
void Fade::Play(const char* trigger, std::function<void()> callback) {
  // Stored before the trigger fires, so it is in place whenever the animation reaches
  // EventTrigger. Without a controller it stays stored until something calls EventTrigger.
  onFadeFinished_ = std::move(callback);
  if (animator_)
    animator_->FireTrigger(trigger);
  else
    platform::Log::Warning("Fade \"{}\" has no animation controller", object().name());
}

void Fade::FadeIn(std::function<void()> callback) {
  Play("In", std::move(callback));
}
void Fade::FadeOut(std::function<void()> callback) {
  Play("Out", std::move(callback));
}
void Fade::FadeInOut(std::function<void()> callback) {
  Play("InOut", std::move(callback));
}

void Fade::EventTrigger() {
  // Empty after a fade started without a callback; calling an empty std::function would throw.
  if (onFadeFinished_) {
    auto fn = onFadeFinished_;  // it stays stored; a copy survives the callback replacing it
    fn();
  }
}

void Fade::Disable() {
  object().SetActive(false);
}

}  // namespace game
