#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/TouchControls.h"

namespace platform {

void Joystick::Apply(Vec2 v) {
  // A NaN would pass the length check below and stay in the value.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = {};
  if (v.Length() > 1) v = v.Normalized();
  value_ = v;
  if (SceneObject* h = object().FindPath("Handle")) h->SetLocalPosition(Vec2{v.x * radius, v.y * radius});
}

void Joystick::SetHeldValue(Vec2 v) {
  scripted_ = v.x != 0 || v.y != 0;
  if (scripted_) Apply(v);
}

void Joystick::OnPointerDown(const PointerEvent& e) {
  if (pointer_ >= 0) return;  // one finger steers
  pointer_ = e.pointer;
  OnPointerDrag(e);
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
  if (e.pointer != pointer_) return;
  Vec2 c = e.targetRect.Center();
  float r = radius * e.scale;
  if (r <= 0) return;
  // Screen y grows downwards, so it is flipped: 50 pixels above the centre with r = 100 gives 0.5.
  Apply(Vec2{(e.screen.x - c.x) / r, (c.y - e.screen.y) / r});
}

void Joystick::OnPointerUp(const PointerEvent& e) {
  if (e.pointer == pointer_) pointer_ = -1;
}

void Joystick::OnFrameTick() {
  // On the screen, it asks the world to show room below the hero for it and the buttons beside it.
  if (const auto* touch = FindTouchControls(engine()); touch && touch->touchControlsShown())
    if (auto* r = engine().Service<Renderer>()) r->WantTouchRoom();
  if (held() || (value_.x == 0 && value_.y == 0)) return;
  // Interface time: the stick springs back while the game is paused too.
  float k = std::exp(-returnRate * time().unscaledDeltaTime);
  Vec2 v = value_ * k;
  if (v.Length() < 0.01f) v = {};
  Apply(v);
}

void Joystick::OnDisable() {
  pointer_ = -1;
  scripted_ = false;
  value_ = {};
}

}  // namespace platform

using platform::Joystick;

REGISTER_COMPONENT(Joystick, "Joystick") {
  type.Field("radius", &Joystick::radius).Field("returnRate", &Joystick::returnRate);
}
