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

// A creature that hops forward at a fixed interval, turns back where the ground ends ahead of it and,
// on a random schedule, whatever the ground. All hopping goes through its body as impulses. Its
// pictures are drawn facing right and are mirrored while it moves left.
class EntityMovement : public platform::Component {
 public:
  static constexpr float kFirstTurnDelay = 10;
  static constexpr int kTurnIntervalMin = 10, kTurnIntervalMax = 19;  // whole seconds, inclusive

  EntityMovement();

  // Set in content.
  platform::Handle<platform::SceneObject> raycastPointLeft;
  platform::Handle<platform::SceneObject> raycastPointRight;
  platform::Handle<platform::ParticleEmitter> jumpPFX;
  float jumpSecond = 1;  // countdown to the next hop; its starting value is the interval
  float jumpForce = 0;
  int direction = 1;  // 1 right, -1 left, 0 stands still

  void OnFirstFrame() override;
  void OnPhysicsTick() override;

  // Called by the repeating schedule, by name.
  void ChangeDirection();

  // Read-outs for tests and the dump.
  platform::SceneObject* raycastPoint() const { return raycastPoint_.get(); }
  float tempJumpSecond() const { return tempJumpSecond_; }
  float turnInterval() const { return turnInterval_; }

 protected:
  // Once per physics tick.
  virtual void Jump();
  // The countdown; when it runs out, a hop (with `animator`'s "Jump" and, if asked, the dust) or, with
  // no ground ahead, a turn back; then the countdown starts again.
  void JumpWith(platform::AnimationController* animator, bool withDust);
  void SetRaycastPoint();
  bool IsGrounded();

  platform::Handle<platform::Body> body_;
  platform::Handle<platform::AnimationController> myAnimator_;
  float tempJumpSecond_ = 1;

 private:
  void Face();

  platform::Handle<platform::SceneObject> raycastPoint_;
  float turnInterval_ = 0;
};

}  // namespace game
