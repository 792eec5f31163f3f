#pragma once

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/WidgetDrawable.h"
#include "platform/ui/WidgetGroup.h"
#include "platform/ui/WidgetRect.h"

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
bool PlacementOf(Scene& scene, int screenWidth, int screenHeight, const SceneObject& object,
                 WidgetPlacement& out);

}  // namespace platform
