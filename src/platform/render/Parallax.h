#pragma once

#include "platform/scene/Component.h"

namespace platform {

// A repeating background strip, a child of the camera: it scrolls at `factor` of the camera's motion
// (0 stays with the camera, 1 is fixed in the world), its children being copies `tileWidth` apart.
class Parallax : public Component {
 public:
  float factor = 0.5f;
  float tileWidth = 16;

  void OnLateTick() override;
};

}  // namespace platform
