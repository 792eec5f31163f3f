#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class ParticleEmitter;
class PostProcessingLayer;
class PostProcessingVolume;
class Slider;
class TextLabel;
class SceneObject;
}  // namespace platform

namespace demo {

// Drives the rendering demo scene: walks the figure with the keys, the pad or the on-screen stick,
// spins a few props, shakes the camera now and then, and reports the widgets' values in a label.
class RenderDemo : public platform::Component {
 public:
  static constexpr float kWalkSpeed = 4;   // units per second
  static constexpr float kJumpSpeed = 7;   // units per second upwards at take-off
  static constexpr float kGravity = 18;    // units per second squared
  static constexpr float kSpinSpeed = 90;  // degrees per second
  static constexpr float kShakeEvery = 4;  // seconds between automatic shakes

  platform::Handle<platform::SceneObject> hero;
  std::vector<platform::Handle<platform::SceneObject>> spinners;
  platform::Handle<platform::TextLabel> status;
  platform::Handle<platform::ParticleEmitter> fountain;
  platform::Handle<platform::PostProcessingVolume> flash;
  platform::Handle<platform::PostProcessingLayer> postLayer;
  platform::Handle<platform::Slider> slider;

  void ButtonClicked();
  void Jump();
  void SliderChanged(float value);
  void TogglePostProcessing();

  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  int clicks_ = 0;
  float slider_ = 0;
  float groundY_ = 0, verticalSpeed_ = 0, sinceShake_ = 0, flashLeft_ = 0;
};

}  // namespace demo
