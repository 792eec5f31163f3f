/*
 * Makes the zombie face and hop towards the player while the player is in range. Each physics tick
 * compares the two positions, sets a signed width that mirrors the object, and runs the hop
 * countdown. That same signed width, negated, gives the hop its horizontal direction.
 */
#include "game/world/ZombieMovement.h"

#include "game/world/Hopping.h"

#include <cmath>

#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Body.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

using platform::Vec2;

REGISTER_COMPONENT(ZombieMovement, "ZombieMovement") {
  type.Field("raycastPoint", &ZombieMovement::raycastPoint)
      .Field("jumpPFX", &ZombieMovement::jumpPFX)
      .Field("jumpSecond", &ZombieMovement::jumpSecond)
      .Field("jumpForce", &ZombieMovement::jumpForce)
      .Field("range", &ZombieMovement::range);
}

ZombieMovement::ZombieMovement() : jumpSecond(2), jumpForce(2), range(5) {}

void ZombieMovement::OnFirstFrame() {
  if (auto* b = object().GetComponent<platform::Body>()) body_ = b->handle<platform::Body>();
  if (auto* a = object().GetComponent<platform::AnimationController>())
    myAnimator_ = a->handle<platform::AnimationController>();
  if (platform::SceneObject* p = scene().FindWithTag("Player")) player_ = p->handle();
  tempJumpSecond_ = jumpSecond;
  // Taken before the first mirroring, as the tick overwrites the horizontal scale from this value.
  myScaleX_ = object().localScale().x;
}

void ZombieMovement::OnPhysicsTick() {
  platform::SceneObject* p = player_.get();
  if (!p) return;
  const Vec2 me = object().position().xy();
  const Vec2 toZombie = me - p->position().xy();
  // Out of range the countdown stands still too, so it resumes where it stopped.
  if (!(toZombie.Length() < range)) return;
  const float x = toZombie.Normalized().x;
  // The result is the starting width with the sign of x, whichever way the object began. With
  // width 1 and the player on the right, x is negative, the scale becomes -1 and the hop goes
  // towards +1; exactly above or below, the last facing is kept.
  if (x * myScaleX_ < 0)
    direction_ = -myScaleX_;
  else if (x * myScaleX_ > 0)
    direction_ = myScaleX_;
  // Until the zombie has faced one way (the player right above it on entering range) its scale stays:
  // a zero width would collapse its picture and its collider.
  if (direction_ != 0) object().SetLocalScale(Vec2(direction_, object().localScale().y));
  MoveTowardsPlayer();
}

void ZombieMovement::MoveTowardsPlayer() {
  jumpSecond -= time().fixedDeltaTime;
  if (jumpSecond > 0) return;
  if (IsGrounded()) hopping::Hop(body_.get(), myAnimator_.get(), jumpPFX.get(), -direction_, jumpForce);
  // Restarts even when no ground was found, so a missed hop waits a full interval.
  jumpSecond = tempJumpSecond_;
}

bool ZombieMovement::IsGrounded() {
  return hopping::GroundBelow(engine(), raycastPoint.get());
}

}  // namespace game
