#pragma once

#include "game/player/IKillable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class Body;
class AnimationController;
class Joystick;
class ParticleEmitter;
}  // namespace platform

namespace game {

class Carriable;

// The hero: walking, facing, the ground ray, jumps with a grace time and a double jump, and the
// order in which every frame handles the player's input.
class PlayerController : public platform::Component, public IKillable {
 public:
  // Tunables (seconds, units, Box2D impulse units).
  static constexpr float kJumpForce = 650;
  static constexpr float kDoubleJumpWeakening = 1.2f;
  static constexpr float kGroundGraceTime = 0.2f;
  static constexpr float kDoubleJumpWindow = 0.7f;
  static constexpr float kInvulnerableTime = 0.8f;
  static constexpr float kGroundRayLength = 0.1f;
  static constexpr int kGroundRayMask = -5;  // every layer but layer 2
  static constexpr float kJoystickDeadZone = 0.02f;
  static constexpr float kFacingScale = 0.4f;

  PlayerController();

  // Set in content.
  platform::Handle<platform::SceneObject> mySword, helmet, axe, armor, raycastPoint, transport;
  float speed = 5;
  platform::Handle<platform::ParticleEmitter> footprintPFX;

  platform::Handle<Carriable> myCargo;
  bool stopMoving = false;
  bool isInvulnerable = false;

  // On-screen jump button.
  void Jump();

  // Filled in by the attack, carrying and equipment work; they log for now.
  void Attack();
  void OnDeath() override;
  void Respawn();
  void EquipAxe();
  void EquipHelmet();
  void EquipArmor();
  void Equip();
  void Throw(float multiplier);
  void ResetThrowingState();

  void OnFirstFrame() override;
  void OnFrameTick() override;

  // Read-outs for tests and the dump.
  bool canDoubleJump() const { return canDoubleJump_; }
  float jumpTimer() const { return jumpTimer_; }
  float invulnerableTimer() const { return invulnerableTimer_; }
  bool stopAttacking() const { return stopAttacking_; }

 private:
  void Move();
  bool IsGrounded();
  void JumpWindows();
  void AttackWindows();
  void DoJumps(bool fromButton);
  void PlayFootprints();

  float jumpForce_ = kJumpForce;
  platform::Handle<platform::Joystick> joystick_;
  platform::Handle<platform::Body> body_;
  platform::Handle<platform::AnimationController> animator_;
  bool stopAttacking_ = false;
  bool canDoubleJump_ = false;
  float jumpTimer_;
  float invulnerableTimer_;
};

}  // namespace game
