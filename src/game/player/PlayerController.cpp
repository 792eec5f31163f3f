#include "game/player/PlayerController.h"

#include "game/audio/AudioManager.h"
#include "game/core/FuncTimer.h"
#include "game/core/SaveSystem.h"
#include "game/player/Carriable.h"
#include "game/player/CarrierManager.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/animation/AnimationController.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Joystick.h"

namespace game {

using platform::Handle;
using platform::Key;
using platform::Log;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

REGISTER_COMPONENT(PlayerController, "PlayerController") {
  type.Field("mySword", &PlayerController::mySword)
      .Field("helmet", &PlayerController::helmet)
      .Field("axe", &PlayerController::axe)
      .Field("armor", &PlayerController::armor)
      .Field("raycastPoint", &PlayerController::raycastPoint)
      .Field("transport", &PlayerController::transport)
      .Field("speed", &PlayerController::speed)
      .Field("footprintPFX", &PlayerController::footprintPFX)
      .Field("stopMoving", &PlayerController::stopMoving)
      .Field("isInvulnerable", &PlayerController::isInvulnerable)
      .Operation("Jump", &PlayerController::Jump)
      .Operation("Attack", &PlayerController::Attack)
      .Operation("OnDeath", &PlayerController::OnDeath)
      .Operation("Respawn", &PlayerController::Respawn)
      .Operation("EquipAxe", &PlayerController::EquipAxe)
      .Operation("EquipHelmet", &PlayerController::EquipHelmet)
      .Operation("EquipArmor", &PlayerController::EquipArmor)
      .Operation("Equip", &PlayerController::Equip)
      .Operation("Throw", &PlayerController::Throw)
      .Operation("ResetThrowingState", &PlayerController::ResetThrowingState);
}

PlayerController::PlayerController() : speed(5), jumpTimer_(kGroundGraceTime), invulnerableTimer_(kInvulnerableTime) {}

void PlayerController::OnFirstFrame() {
  // Equipment the player owns is shown again in every level.
  auto* prefs = SaveSystem::Store();
  auto owned = [&](const char* key) { return prefs && prefs->GetInt(key, 0) == 1; };
  if (owned("axe") && axe) axe->SetActive(true);
  if (owned("helmet") && helmet) helmet->SetActive(true);
  if (owned("armor") && armor) armor->SetActive(true);

  if (SceneObject* j = scene().FindWithTag("Joystick"))
    if (auto* stick = j->GetComponent<platform::Joystick>()) joystick_ = stick->handle<platform::Joystick>();
  if (auto* b = object().GetComponent<platform::Body>()) body_ = b->handle<platform::Body>();
  if (auto* a = object().GetComponent<platform::AnimationController>())
    animator_ = a->handle<platform::AnimationController>();
}

void PlayerController::OnFrameTick() {
  const float dt = time().deltaTime;
  if (isInvulnerable) {
    invulnerableTimer_ -= dt;
    if (invulnerableTimer_ <= 0) {
      invulnerableTimer_ = kInvulnerableTime;
      isInvulnerable = false;
    }
  }
  if (stopMoving) {
    if (animator_) animator_->SetFlag("Move", false);
    return;
  }
  if (CarrierManager::main && CarrierManager::main->carrierState == CarrierState::Equiped && myCargo && transport)
    myCargo->object().SetPosition(transport->position());
  Move();
  jumpTimer_ -= dt;
  if (IsGrounded()) jumpTimer_ = kGroundGraceTime;
  JumpWindows();
  AttackWindows();
}

void PlayerController::Move() {
  auto* input = engine().Service<platform::Input>();
  const float stick = joystick_ ? joystick_->Horizontal() : 0.0f;
  const float step = time().deltaTime * speed;
  if (animator_) animator_->SetFlag("Move", false);
  SceneObject& me = object();
  if ((input && input->KeyHeld(Key::D)) || stick > kJoystickDeadZone) {
    Vec3 p = me.localPosition();
    me.SetLocalPosition(Vec3(p.x + step, p.y, p.z));
    if (animator_) animator_->SetFlag("Move", true);
    me.SetLocalScale({kFacingScale, me.localScale().y});
    PlayFootprints();
  }
  if ((input && input->KeyHeld(Key::A)) || stick < -kJoystickDeadZone) {
    Vec3 p = me.localPosition();
    me.SetLocalPosition(Vec3(p.x - step, p.y, p.z));
    if (animator_) animator_->SetFlag("Move", true);
    me.SetLocalScale({-kFacingScale, me.localScale().y});
    PlayFootprints();
  }
}

bool PlayerController::IsGrounded() {
  if (!raycastPoint) return false;
  auto& world = engine().GetOrAddService<platform::PhysicsWorld>();
  return static_cast<bool>(world.RayCast(raycastPoint->position().xy(), Vec2(0, -1), kGroundRayLength, kGroundRayMask));
}

void PlayerController::JumpWindows() {
  auto* input = engine().Service<platform::Input>();
  if (input && input->KeyPressed(Key::Space)) DoJumps(false);
}

void PlayerController::Jump() { DoJumps(true); }

// The double jump runs first and zeroes the grace time, so one call never makes both jumps.
void PlayerController::DoJumps(bool fromButton) {
  const float physicsStep = time().fixedDeltaTime;
  if (canDoubleJump_) {
    if (animator_) animator_->FireTrigger("Jump");
    jumpTimer_ = 0;
    if (body_) {
      body_->SetVelocity({0, 0});
      body_->AddImpulse({0, jumpForce_ / kDoubleJumpWeakening * physicsStep});
    }
    canDoubleJump_ = false;
    if (AudioManager::main) AudioManager::main->PlaySFX("jump", 0.9f, 1.1f);
    if (fromButton) PlayFootprints();
  }
  if (jumpTimer_ > 0) {
    if (animator_) animator_->FireTrigger("Jump");
    jumpTimer_ = 0;
    if (body_) body_->AddImpulse({0, jumpForce_ * physicsStep});
    canDoubleJump_ = true;
    auto self = handle<PlayerController>();
    // Each ground jump has its own window; an earlier one may close a later one's window early.
    FuncTimer::Create(
        [self] {
          if (self) self->canDoubleJump_ = false;
        },
        kDoubleJumpWindow);
    if (AudioManager::main) AudioManager::main->PlaySFX("jump", 0.9f, 1.1f);
    if (fromButton) PlayFootprints();
  }
}

void PlayerController::PlayFootprints() {
  if (footprintPFX && !footprintPFX->IsPlaying()) footprintPFX->Play();
}

void PlayerController::AttackWindows() {
  auto* input = engine().Service<platform::Input>();
  if (input && input->KeyPressed(Key::Return)) Attack();
}

void PlayerController::Attack() { Log::Message("PlayerController: attack is not built yet"); }
void PlayerController::OnDeath() { Log::Message("PlayerController: death is not built yet"); }
void PlayerController::Respawn() { Log::Message("PlayerController: respawn is not built yet"); }
void PlayerController::EquipAxe() { Log::Message("PlayerController: equipment is not built yet"); }
void PlayerController::EquipHelmet() { Log::Message("PlayerController: equipment is not built yet"); }
void PlayerController::EquipArmor() { Log::Message("PlayerController: equipment is not built yet"); }
void PlayerController::Equip() { Log::Message("PlayerController: carrying is not built yet"); }
void PlayerController::Throw(float) { Log::Message("PlayerController: throwing is not built yet"); }
void PlayerController::ResetThrowingState() { Log::Message("PlayerController: throwing is not built yet"); }

}  // namespace game
