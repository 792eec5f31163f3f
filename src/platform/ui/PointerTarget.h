#pragma once

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace platform {

struct PointerEvent {
  int pointer = 0;
  Vec2 screen;            // pixels, y down
  ScreenRect targetRect;  // the target's rectangle when the event was routed
  float scale = 1;        // screen pixels per reference unit
  bool inside = true;     // for releases: still over the target
};

// A widget that takes pointers (button, slider, joystick). Once pressed, the pointer stays with it
// until released, wherever it moves.
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  virtual bool AcceptsPointer() const { return true; }
  virtual void OnPointerDown(const PointerEvent& e) = 0;
  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};

}  // namespace platform
