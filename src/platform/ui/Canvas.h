#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace platform {

class Scene;

// The root of an interface: its children are laid out at a reference resolution scaled to fit the
// screen (the smaller of the two ratios), so the canvas spans the whole screen in reference units and
// anchored widgets keep to the screen's edges and corners on any aspect ratio. Drawn over the world,
// canvases in `sortingOrder`.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920, 1080};
  int sortingOrder = 0;
};

// Where a widget sits in its parent's rectangle (reference units, y up, origin bottom-left): the
// anchors pick a point or span of the parent (0..1), `size` is added to that span, and the object's
// local position moves the result, its local scale scales it about the pivot.
//   corner button:  anchorMin = anchorMax = [1, 0], pivot [1, 0], size [180, 180], position [-40, 40]
//   full screen:    anchorMin [0, 0], anchorMax [1, 1], size [0, 0]
class WidgetRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
};

// Opacity and interactivity of a whole branch of the interface.
class WidgetGroup : public Component {
 public:
  float opacity = 1;
  bool interactable = true;
  bool blocksPointer = true;
};

// What a laid-out widget knows when it draws or takes a pointer.
struct WidgetPlacement {
  ScreenRect rect;        // screen pixels, y down
  float alpha = 1;        // product of the groups above
  float scale = 1;        // screen pixels per reference unit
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

// Walks every active canvas in drawing order (parents before children, later siblings on top) and
// calls `visit` for each active object below a canvas with its placement.
void WalkInterface(Scene& scene, int screenWidth, int screenHeight,
                   const std::function<void(SceneObject&, const WidgetPlacement&)>& visit);

// The pointer target under a screen point: the topmost widget that catches pointers, then the nearest
// pointer target on it or its parents; null when the point hits nothing or a non-interactive branch.
struct PointerHit {
  Component* target = nullptr;
  WidgetPlacement placement;
};
PointerHit HitTestInterface(Scene& scene, int screenWidth, int screenHeight, Vec2 screenPoint);
// The placement of one object below a canvas (for scripted presses on a named widget).
bool PlacementOf(Scene& scene, int screenWidth, int screenHeight, const SceneObject& object, WidgetPlacement& out);

}  // namespace platform
