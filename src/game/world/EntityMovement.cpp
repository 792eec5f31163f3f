/*
 * Runs a countdown on the physics tick and, when it ends, makes the creature hop or, with no
 * ground under the ray point on its leading side, turn round. A repeating call turns it as well.
 * Both turns flip the direction, then pick the matching ray point and mirror the sprites; these
 * three must change together, or the creature would test the ground behind it.
 */
#include "game/world/EntityMovement.h"

#include "game/world/Hopping.h"

#include <cmath>

#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Body.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Sprite.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

using platform::Vec2;

REGISTER_COMPONENT(EntityMovement, "EntityMovement") {
  type.Field("raycastPointLeft", &EntityMovement::raycastPointLeft)
      .Field("raycastPointRight", &EntityMovement::raycastPointRight)
      .Field("jumpPFX", &EntityMovement::jumpPFX)
      .Field("jumpSecond", &EntityMovement::jumpSecond)
      .Field("jumpForce", &EntityMovement::jumpForce)
      .Field("direction", &EntityMovement::direction)
      .Operation("ChangeDirection", &EntityMovement::ChangeDirection);
}

EntityMovement::EntityMovement() : jumpSecond(1), direction(1) {}

void EntityMovement::OnFirstFrame() {
  if (auto* b = object().GetComponent<platform::Body>()) body_ = b->handle<platform::Body>();
  if (auto* a = object().GetComponent<platform::AnimationController>())
    myAnimator_ = a->handle<platform::AnimationController>();
  // With direction 0 the set-up ends here: no turn is scheduled and the ray point stays empty.
  if (direction == 0) return;
  tempJumpSecond_ = jumpSecond;
  SetRaycastPoint();
  Face();
  // Drawn once and then kept: with 14, the creature turns after 10 seconds and every 14 seconds
  // from then on.
  turnInterval_ = static_cast<float>(random().RangeInclusive(kTurnIntervalMin, kTurnIntervalMax));
  CallOperationRepeating("ChangeDirection", kFirstTurnDelay, turnInterval_);
}

void EntityMovement::OnPhysicsTick() {
  Jump();
}

void EntityMovement::Jump() {
  JumpWith(myAnimator_.get(), true);
}

void EntityMovement::JumpWith(platform::AnimationController* animator, bool withDust) {
  if (direction == 0) return;
  jumpSecond -= time().fixedDeltaTime;
  if (jumpSecond > 0) return;
  if (IsGrounded()) {
    hopping::Hop(body_.get(), animator, withDust ? jumpPFX.get() : nullptr, static_cast<float>(direction),
                 jumpForce);
  } else {
    // The ray also misses in mid-air, so an interval shorter than a hop turns the creature before
    // it lands.
    direction = -direction;
    SetRaycastPoint();
    Face();
  }
  // The full interval restarts after a hop or a turn: 1 second at a 0.02 second tick gives about
  // 50 ticks.
  jumpSecond = tempJumpSecond_;
}

void EntityMovement::ChangeDirection() {
  if (direction == 0) return;
  direction = -direction;
  SetRaycastPoint();
  Face();
}

// Pictures are drawn facing right; a creature shows the way it hops.
void EntityMovement::Face() {
  std::vector<platform::Sprite*> sprites;
  object().GetComponentsInChildren<platform::Sprite>(sprites, true);
  for (platform::Sprite* s : sprites) s->flipX = direction < 0;
}

void EntityMovement::SetRaycastPoint() {
  if (direction == 1)
    raycastPoint_ = raycastPointRight;
  else if (direction == -1)
    raycastPoint_ = raycastPointLeft;
}

bool EntityMovement::IsGrounded() {
  return hopping::GroundBelow(engine(), raycastPoint_.get());
}

}  // namespace game
