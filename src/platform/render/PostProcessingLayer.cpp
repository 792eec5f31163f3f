/*
 * Registers under fixed names the glow, vignette and flash settings that Renderer::PostProcess
 * reads when it runs; the names are separate strings, so renaming a member leaves its registered
 * name as it was.
 */
#include "platform/render/PostProcessingLayer.h"

#include "platform/serialization/ComponentRegistry.h"

using platform::PostProcessingLayer;
using platform::PostProcessingVolume;

REGISTER_COMPONENT(PostProcessingLayer, "PostProcessingLayer") {
  type.Field("glowIntensity", &PostProcessingLayer::glowIntensity)
      .Field("vignette", &PostProcessingLayer::vignette)
      .Operation("SetOn", &PostProcessingLayer::SetOn);
}

REGISTER_COMPONENT(PostProcessingVolume, "PostProcessingVolume") {
  type.Field("weight", &PostProcessingVolume::weight)
      .Field("flashColor", &PostProcessingVolume::flashColor)
      .Field("glowBoost", &PostProcessingVolume::glowBoost)
      .Channel("weight", &PostProcessingVolume::weight);
}
