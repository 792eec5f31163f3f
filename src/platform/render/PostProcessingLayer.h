#pragma once

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace platform {

// Post-processing of the camera it sits on, on while the component is enabled: a glow around bright
// areas and a darkened border. Drawn with render targets and blending (downscaled bright pass,
// blurred and added back), so it needs no shaders; it costs a few full-screen copies per frame.
class PostProcessingLayer : public Component {
 public:
  float glowIntensity = 0.5f;   // 0..1 strength of the added glow
  float vignette = 0.45f;       // 0..1 darkness at the corners
  bool IsOn() const { return IsActiveAndEnabled(); }
  void SetOn(bool on) { SetEnabled(on); }
};

// A weight 0-1 on the post-processing of whichever camera draws (the bomb's flash): a full-screen
// flash of `flashColor` at `weight` × its alpha, and extra glow. Only seen while a layer is on.
class PostProcessingVolume : public Component {
 public:
  float weight = 0;
  Color flashColor{1, 1, 1, 0.8f};
  float glowBoost = 0.8f;
};

}  // namespace platform
