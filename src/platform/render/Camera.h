#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// An orthographic view of the world from its object's position. Of the active, enabled cameras the
// one with the highest priority draws (ties: the first found); switching cameras on and off is how
// scenes cut between views.
class Camera : public Component {
 public:
  int priority = 0;
  float orthographicSize = 5.0625f;  // half the view's height in world units (18 wide at 16:9)
  Color backgroundColor{0.6f, 0.83f, 0.94f, 1};

  // The main camera, the one that draws: the active, enabled camera of highest priority (ties: the
  // first found); null when there is none.
  static Camera* Main(Scene& scene);
};

}  // namespace platform
