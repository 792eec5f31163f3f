/*
 * Turns the head a little on each physics tick, easing out to one side, back, out to the other
 * side and back, with a timer that gives both the phase and the size of the step.
 */
#include "game/world/PendulumMovement.h"

#include "platform/core/Engine.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(PendulumMovement, "PendulumMovement") {
  type.Field("speed", &PendulumMovement::speed);
}

void PendulumMovement::OnFirstFrame() {
  if (platform::SceneObject* h = object().FindChild("Head")) head_ = h->handle();
}

void PendulumMovement::OnPhysicsTick() {
  timer_ += time().fixedDeltaTime;
  if (timer_ > kPhaseLength) {
    // Starting again from zero keeps t between 0 and 1, so a step cannot change sign within its
    // phase.
    timer_ = 0;
    phase_ = (phase_ + 1) % 4;
  }
  platform::SceneObject* h = head_.get();
  if (!h) return;
  const float t = timer_;
  float step = 0;
  switch (phase_) {
    case 0:
      // At speed 1 and 50 ticks a second the steps shrink from about 1 to 0 and add up to some 25
      // degrees; the next phase takes them back.
      step = speed * (1 - t);
      break;
    case 1:
      step = -(t * speed);
      break;
    case 2:
      step = -(speed * (1 - t));
      break;
    case 3:
      step = t * speed;
      break;
  }
  h->SetLocalRotation(h->localRotation() + step);
}

}  // namespace game
