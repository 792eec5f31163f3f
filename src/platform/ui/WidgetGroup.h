#pragma once

#include "platform/scene/Component.h"

namespace platform {

// Opacity and interactivity of a whole branch of the interface.
class WidgetGroup : public Component {
 public:
  float opacity = 1;
  bool interactable = true;
  bool blocksPointer = true;
};

}  // namespace platform
