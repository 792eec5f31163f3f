/*
 * Reuses the base creature's countdown, turning and ground test, and overrides only the hop step,
 * which the base calls on each physics tick, to leave out the dust.
 */
#include "game/world/FrogMovement.h"

#include "platform/animation/AnimationController.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(FrogMovement, "FrogMovement") {
  type.Field("raycastPointLeft", &FrogMovement::raycastPointLeft)
      .Field("raycastPointRight", &FrogMovement::raycastPointRight)
      .Field("jumpPFX", &FrogMovement::jumpPFX)
      .Field("jumpSecond", &FrogMovement::jumpSecond)
      .Field("jumpForce", &FrogMovement::jumpForce)
      .Field("direction", &FrogMovement::direction)
      .Operation("ChangeDirection", &FrogMovement::ChangeDirection);
}

void FrogMovement::OnFirstFrame() {
  EntityMovement::OnFirstFrame();
  // Runs after the base set-up, so the animator is found even when direction 0 makes the base
  // return early.
  if (auto* a = object().GetComponent<platform::AnimationController>())
    animator_ = a->handle<platform::AnimationController>();
}

void FrogMovement::Jump() {
  JumpWith(animator_.get(), false);
}

}  // namespace game
