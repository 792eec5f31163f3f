/*
 * Runs the demo from one frame tick: input first, then the figure's motion, the spinners, the
 * shake timer, the flash and the status text. Keys and widgets share the registered operations, so
 * the Attack action does what ButtonClicked does. Those operations mostly set a speed, a rate or a
 * time left, which later ticks play out. Each scene handle is tested before use, so a scene may
 * leave some unset.
 */
#include "app/demo/RenderDemo.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/CameraShake.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace demo {

using platform::Action;

void RenderDemo::OnFirstFrame() {
  // The starting height serves as the floor; no collision is involved.
  if (hero) groundY_ = hero->position().y;
  // Applies the slider's initial value, so the fountain's rate agrees with it before anyone moves
  // it.
  if (slider) SliderChanged(slider->value);
}

void RenderDemo::ButtonClicked() {
  ++clicks_;
  engine().Get<platform::CameraShake>().ShakeOnce(3, 6, 0.05f, 0.5f);
  flashLeft_ = 0.3f;
  if (fountain) fountain->Play();
}

void RenderDemo::Jump() {
  // Only a figure on the floor can take off; the small tolerance absorbs rounding. A jump rises
  // about 7 * 7 / (2 * 18) = 1.36 units.
  if (hero && hero->position().y <= groundY_ + 1e-3f) verticalSpeed_ = kJumpSpeed;
}

void RenderDemo::SliderChanged(float value) {
  slider_ = value;
  if (fountain) fountain->rate = value;
}

void RenderDemo::TogglePostProcessing() {
  if (postLayer) postLayer->SetOn(!postLayer->IsOn());
}

void RenderDemo::OnFrameTick() {
  const float dt = time().deltaTime;
  auto* input = engine().Service<platform::Input>();
  float move = input ? input->Horizontal() : 0;
  // Handled before the motion below, so a jump leaves the floor in the same frame.
  if (input && input->ActionPressed(Action::Jump)) Jump();
  if (input && input->ActionPressed(Action::Attack)) ButtonClicked();
  if (input && input->KeyPressed(platform::Key::E)) TogglePostProcessing();
  if (hero) {
    platform::Vec3 p = hero->position();
    p.x = platform::Clamp(p.x + move * kWalkSpeed * dt, -8, 8);
    // Gravity pulls on the floor too; the check below then puts the figure back and clears the
    // speed, so it does not build up while standing.
    verticalSpeed_ -= kGravity * dt;
    p.y += verticalSpeed_ * dt;
    if (p.y < groundY_) {
      p.y = groundY_;
      verticalSpeed_ = 0;
    }
    hero->SetPosition(p);
    // Between -0.02 and 0.02 the figure keeps its last facing, so a slightly off-centre stick does
    // not flip it.
    if (move > 0.02f) hero->SetLocalScale({1, 1});
    if (move < -0.02f) hero->SetLocalScale({-1, 1});
  }
  for (auto& s : spinners)
    if (s) s->SetLocalRotation(s->localRotation() + kSpinSpeed * dt);
  sinceShake_ += dt;
  if (sinceShake_ >= kShakeEvery) {
    sinceShake_ = 0;
    engine().Get<platform::CameraShake>().ShakeOnce(2, 2, 0.1f, 0.6f);
  }
  flashLeft_ = std::max(0.0f, flashLeft_ - dt);
  // The divisor matches the 0.3 s set by ButtonClicked, so the weight falls evenly from 1 to 0:
  // with 0.15 s left it is 0.5.
  if (flash) flash->weight = flashLeft_ / 0.3f;
  if (status && input) {
    platform::Vec2 j = input->JoystickValue();
    status->SetText(fmt::format("clicks {}   slider {:.2f}   stick {:+.2f} {:+.2f}   post {}", clicks_,
                                slider_, j.x, j.y, postLayer && postLayer->IsOn() ? "on" : "off"));
  }
}

}  // namespace demo

using demo::RenderDemo;

REGISTER_COMPONENT(RenderDemo, "RenderDemo") {
  type.Field("hero", &RenderDemo::hero)
      .Field("spinners", &RenderDemo::spinners)
      .Field("status", &RenderDemo::status)
      .Field("fountain", &RenderDemo::fountain)
      .Field("flash", &RenderDemo::flash)
      .Field("postLayer", &RenderDemo::postLayer)
      .Field("slider", &RenderDemo::slider)
      .Operation("ButtonClicked", &RenderDemo::ButtonClicked)
      .Operation("Jump", &RenderDemo::Jump)
      .Operation("SliderChanged", &RenderDemo::SliderChanged)
      .Operation("TogglePostProcessing", &RenderDemo::TogglePostProcessing);
}
