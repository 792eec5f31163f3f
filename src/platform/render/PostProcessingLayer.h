#pragma once

#include "platform/core/Math.h"
#include "platform/render/PostProcessingVolume.h"  // the two are used together
#include "platform/scene/Component.h"

namespace platform {

// Post-processing of the camera it sits on, on while the component is enabled: a glow around bright
// areas and a darkened border. Drawn with render targets and blending (downscaled bright pass,
// blurred and added back), so it needs no shaders; it costs a few full-screen copies per frame.
class PostProcessingLayer : public Component {
 public:
  float glowIntensity = 0.5f;  // 0..1 strength of the added glow
  float vignette = 0.45f;      // 0..1 darkness at the corners
  bool IsOn() const { return IsActiveAndEnabled(); }
  void SetOn(bool on) { SetEnabled(on); }
};

}  // namespace platform
