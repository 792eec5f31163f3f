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

// The hero: walking, facing, the ground ray, jumps with a grace time and a double jump, the sword,
// death and respawn, its side of carrying and throwing, the equipment rewards, and the order in which
// every frame handles the player's input.
class PlayerController : public platform::Component, public IKillable {
 public:
  // Tunables (seconds, units, Box2D impulse units).
  static constexpr float kJumpForce = 650;
  static constexpr float kDoubleJumpWeakening = 1.2f;
  static constexpr float kGroundGraceTime = 0.2f;
  static constexpr float kDoubleJumpWindow = 0.7f;
  static constexpr float kInvulnerableTime = 0.8f;
  static constexpr float kGroundRayLength = 0.1f;
  static constexpr float kMaxFallSpeed = 20;  // units per second downwards
  static constexpr float kFallPoseSpeed = 1;  // falling faster than this (in the air) shows "Fall"
  static constexpr int kGroundRayMask = -5;   // every layer but layer 2
  static constexpr float kJoystickDeadZone = 0.02f;
  static constexpr float kFacingScale = 0.4f;
  static constexpr float kSwingTime = 0.2f;       // the sword's hit area is live this long per attack
  static constexpr float kComeBackDelay = 0.5f;   // out of sight before the checkpoint or the panel
  static constexpr float kArmsDownDelay = 0.5f;   // after a throw, back to the base animation layer
  static constexpr float kDeathShake = 2;         // magnitude and roughness
  static constexpr float kDeathShakeFade = 0.1f;  // fade-in and fade-out, seconds
  static constexpr platform::Vec3 kOutOfSight{-100, -500, 0};
  static constexpr int kBaseLayer = 0;
  static constexpr int kCarryLayer = 1;

  PlayerController();

  // Set in content.
  platform::Handle<platform::SceneObject> mySword, helmet, axe, armor, raycastPoint, transport;
  float speed = 5;
  platform::Handle<platform::ParticleEmitter> footprintPFX;
  platform::Handle<platform::SceneObject> respawnPFX;  // its effects play where the hero comes back

  platform::Handle<Carriable> myCargo;
  bool stopMoving = false;
  bool isInvulnerable = false;

  // On-screen jump button.
  void Jump();

  // On-screen attack button; refused while something is carried.
  void Attack();
  // A lethal blow: a heart less, then the checkpoint after a moment, or the death panel.
  void OnDeath() override;
  // Back at the "Checkpoint" object 0.5 s from now, briefly invulnerable (also the death panel's
  // continue reward).
  void Respawn();
  // Equipment offers: a rewarded video, and when it was watched to its end the piece is owned for good.
  void EquipAxe();
  void EquipHelmet();
  void EquipArmor();
  // The hero's side of carrying (called by CarrierManager and Carriable).
  void Equip();
  void Throw(float multiplier);
  void ResetThrowingState();

  void OnFirstFrame() override;
  void OnFrameTick() override;
  void OnPhysicsTick() override;

  // Read-outs for tests and the dump.
  bool canDoubleJump() const { return canDoubleJump_; }
  float jumpTimer() const { return jumpTimer_; }
  float invulnerableTimer() const { return invulnerableTimer_; }
  bool stopAttacking() const { return stopAttacking_; }
  bool grounded() const { return grounded_; }  // the ground rays hit on the last frame tick

 private:
  void Move();
  bool IsGrounded();
  void JumpWindows();
  void AttackWindows();
  // True when a jump was made.
  bool DoJumps(bool fromButton, bool landing = false);
  void UpdateFallPose();
  void PlayFootprints();
  void DoAttack();
  void SetCarryingLayer(bool carrying);
  void OfferEquipment(const char* key, const char* offerName,
                      platform::Handle<platform::SceneObject> PlayerController::*piece);
  void UnlockEquipment(const char* key, const char* offerName,
                       platform::Handle<platform::SceneObject> PlayerController::*piece);

  float jumpForce_ = kJumpForce;
  platform::Handle<platform::Joystick> joystick_;
  platform::Handle<platform::Body> body_;
  platform::Handle<platform::AnimationController> animator_;
  bool stopAttacking_ = false;
  bool canDoubleJump_ = false;
  float jumpTimer_;
  float invulnerableTimer_;
  bool grounded_ = false;             // the ground rays hit on this frame's tick
  platform::Vec3 lastAlivePosition_;  // where the last blow struck, should the level have no checkpoint
};

}  // namespace game
