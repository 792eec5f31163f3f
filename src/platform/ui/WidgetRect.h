#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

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

}  // namespace platform
