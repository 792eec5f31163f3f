#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

// A weight 0-1 on the post-processing of whichever camera draws (the bomb's flash): a full-screen
// flash of `flashColor` at `weight` × its alpha, and extra glow. Only seen while a layer is on.
class PostProcessingVolume : public Component {
 public:
  float weight = 0;
  Color flashColor{1, 1, 1, 0.8f};
  float glowBoost = 0.8f;
};

}  // namespace platform
