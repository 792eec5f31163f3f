/*
 * Queues a timed script on the first frame: each step sets a flag, fires a trigger or swaps layer
 * weights on the controller beside the rig. Walk ties animation to motion, since it sets the
 * "Move" flag and stores the direction that OnFrameTick turns into movement. For the fades, the
 * rig passes DemoFade a callback that runs once EventTrigger is called, so the rig is moved back
 * at that event and not at a fixed time.
 */
#include "app/demo/AnimationDemo.h"

#include "platform/animation/AnimationController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace demo {

using platform::AnimationController;
using platform::Log;

REGISTER_COMPONENT(AnimationDemoRig, "AnimationDemoRig") {
  type.Field("fade", &AnimationDemoRig::fade)
      .Field("walkSpeed", &AnimationDemoRig::walkSpeed)
      .Field("swings", &AnimationDemoRig::swings)
      .Field("fadesCovered", &AnimationDemoRig::fadesCovered)
      .Operation("Swing", &AnimationDemoRig::Swing);
}

REGISTER_COMPONENT(DemoFade, "DemoFade") {
  type.Operation("EventTrigger", &DemoFade::EventTrigger).Operation("Disable", &DemoFade::Disable);
}

namespace {
// The script, in seconds of game time from the first frame.
constexpr float kWalkStart = 1.0f, kWalkEnd = 3.0f;
constexpr float kJumpAt = 3.5f, kAttackAt = 4.5f, kSecondAttackAt = 5.0f;
// At the default walkSpeed of 2, the first walk goes 2 s right (4 units) and the carry walk 1.5 s
// left (3 units), so the rig stands about 1 unit right of its start when the first fade begins.
constexpr float kCarryAt = 5.8f, kCarryWalkStart = 6.3f, kCarryWalkEnd = 7.8f, kCarryEndAt = 8.3f;
constexpr float kFadeInAt = 9.0f, kFadeOutAt = 10.6f, kFadeInOutAt = 11.4f;
}  // namespace

AnimationController* AnimationDemoRig::controller() const {
  return object().GetComponent<AnimationController>();
}

void AnimationDemoRig::OnFirstFrame() {
  // DemoFade keeps the fade callbacks, possibly longer than the rig lives, so they capture this
  // handle and test it before use.
  auto self = handle<AnimationDemoRig>();
  auto at = [this](float t, std::function<void()> fn) { CallLater(std::move(fn), t); };
  at(kWalkStart, [this] { Walk(true, 1); });
  at(kWalkEnd, [this] { Walk(false, 0); });
  at(kJumpAt, [this] {
    if (auto* c = controller()) c->FireTrigger("Jump");
  });
  at(kAttackAt, [this] {
    if (auto* c = controller()) c->FireTrigger("Attack");
  });
  at(kSecondAttackAt, [this] {
    if (auto* c = controller()) c->FireTrigger("Attack");
  });
  at(kCarryAt, [this] {
    if (auto* c = controller()) {
      c->SetLayerWeight(1, 1);
      c->SetLayerWeight(0, 0);
    }
  });
  at(kCarryWalkStart, [this] { Walk(true, -1); });
  at(kCarryWalkEnd, [this] { Walk(false, 0); });
  at(kCarryEndAt, [this] {
    if (auto* c = controller()) {
      c->SetLayerWeight(1, 0);
      c->SetLayerWeight(0, 1);
    }
  });
  // While the screen is covered the rig is put back where it started: the callback's purpose.
  at(kFadeInAt, [this, self] {
    if (fade)
      fade->FadeIn([self] {
        if (!self) return;
        self->object().SetLocalPosition(platform::Vec2(0, 0));
        ++self->fadesCovered;
        Log::Message("Animation demo: covered by \"In\", rig moved back");
      });
  });
  at(kFadeOutAt, [this] {
    // The null callback replaces the one left from FadeIn, so an EventTrigger during this fade
    // does not move the rig again.
    if (fade) fade->FadeOut(nullptr);
  });
  at(kFadeInOutAt, [this, self] {
    if (fade)
      fade->FadeInOut([self] {
        if (!self) return;
        ++self->fadesCovered;
        Log::Message("Animation demo: covered by \"InOut\"");
      });
  });
}

void AnimationDemoRig::Walk(bool on, float direction) {
  direction_ = direction;
  // Zero keeps the last facing. Otherwise only the sign of x changes: a scale of 1.5 with
  // direction -1 becomes -1.5.
  if (direction != 0) {
    platform::Vec2 s = object().localScale();
    object().SetLocalScale({direction > 0 ? std::abs(s.x) : -std::abs(s.x), s.y});
  }
  if (auto* c = controller()) c->SetFlag("Move", on);
}

void AnimationDemoRig::OnFrameTick() {
  if (direction_ == 0) return;
  platform::Vec3 p = object().localPosition();
  p.x += direction_ * walkSpeed * time().deltaTime;
  object().SetLocalPosition(p);
}

void AnimationDemoRig::Swing() {
  ++swings;
  Log::Message("Animation demo: swing {}", swings);
}

void DemoFade::Start(const char* trigger, std::function<void()> callback) {
  // Stored before the trigger fires, so the event finds the new callback. A start during a running
  // fade drops the earlier callback.
  onFadeFinished_ = std::move(callback);
  // Disable leaves the object inactive, so it is switched on before its controller gets the
  // trigger.
  object().SetActive(true);
  if (auto* c = object().GetComponent<AnimationController>()) c->FireTrigger(trigger);
}

void DemoFade::EventTrigger() {
  // The callback stays stored after it runs, until the next Start replaces it.
  if (onFadeFinished_) onFadeFinished_();
}

void DemoFade::Disable() {
  object().SetActive(false);
}

}  // namespace demo
