#pragma once

#include "platform/render/Renderer.h"

namespace platform {

// What a laid-out widget knows when it draws or takes a pointer.
struct WidgetPlacement {
  ScreenRect rect;  // screen pixels, y down
  float alpha = 1;  // product of the groups above
  float scale = 1;  // screen pixels per reference unit
  bool interactable = true;
  bool blocksPointer = true;
};

// A component that draws as part of the interface.
class WidgetDrawable {
 public:
  virtual ~WidgetDrawable() = default;
  virtual void DrawWidget(Renderer& r, const WidgetPlacement& p) = 0;
  // Whether a pointer landing here stops at this widget (and goes to the nearest pointer target on it
  // or above it) rather than passing to what is behind.
  virtual bool CatchesPointer() const { return false; }
};

}  // namespace platform
