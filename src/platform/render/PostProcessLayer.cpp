/*
 * Registers PostProcessLayer and PostProcessVolume by name: their fields, SetOn as an operation of
 * the layer, and the volume's weight, which is offered both as a field and as a channel.
 */
#include "platform/render/PostProcessLayer.h"

#include "platform/ComponentRegistry.h"

using platform::PostProcessLayer;
using platform::PostProcessVolume;

REGISTER_COMPONENT(PostProcessLayer, "PostProcessLayer") {
  type.Field("glowIntensity", &PostProcessLayer::glowIntensity)
      .Field("vignette", &PostProcessLayer::vignette)
      .Operation("SetOn", &PostProcessLayer::SetOn);
}

REGISTER_COMPONENT(PostProcessVolume, "PostProcessVolume") {
  type.Field("weight", &PostProcessVolume::weight)
      .Field("flashColor", &PostProcessVolume::flashColor)
      .Field("glowBoost", &PostProcessVolume::glowBoost)
      .Channel("weight", &PostProcessVolume::weight);
}
