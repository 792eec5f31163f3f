#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Canvas.h"

namespace platform {

// The on-screen stick: a pointer pressed on it and dragged sets a horizontal and a vertical value,
// each -1..1 (within the unit circle, full at `radius` reference units from the centre); released, the
// values spring back to 0. The child named "Handle" follows the values.
class Joystick : public Component, public PointerTarget {
 public:
  float radius = 100;
  float returnRate = 25;  // per second: how fast a released stick springs back
  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  bool held() const { return pointer_ >= 0 || scripted_; }

  // Holds the stick at `v` as a finger would (scripts, tests); a zero vector lets it go.
  void SetHeldValue(Vec2 v);

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnFrameTick() override;
  void OnDisable() override;

 private:
  void Apply(Vec2 v);
  Vec2 value_;
  int pointer_ = -1;
  bool scripted_ = false;
};

}  // namespace platform
