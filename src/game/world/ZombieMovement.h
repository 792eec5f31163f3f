#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class Body;
class AnimationController;
class ParticleEmitter;
}  // namespace platform

namespace game {

// A creature that, while the player is within `range`, faces the player and hops towards it. Its
// artwork faces left: a positive horizontal scale shows it facing a player on its left.
class ZombieMovement : public platform::Component {
 public:
  ZombieMovement();

  // Set in content.
  platform::Handle<platform::SceneObject> raycastPoint;
  platform::Handle<platform::ParticleEmitter> jumpPFX;
  float jumpSecond = 2;
  float jumpForce = 2;
  float range = 5;

  void OnFirstFrame() override;
  void OnPhysicsTick() override;

  // Read-outs for tests and the dump.
  float direction() const { return direction_; }
  float myScaleX() const { return myScaleX_; }
  bool hasPlayer() const { return static_cast<bool>(player_); }

 private:
  void MoveTowardsPlayer();
  bool IsGrounded();

  platform::Handle<platform::Body> body_;
  platform::Handle<platform::AnimationController> myAnimator_;
  platform::Handle<platform::SceneObject> player_;
  float tempJumpSecond_ = 2;
  float direction_ = 0;
  float myScaleX_ = 1;
};

}  // namespace game
