/*
 * Runs the hero frame by frame: OnFrameTick moves it, refreshes the ground state and then reads
 * the jump and attack keys, while the on-screen buttons reach the same DoJumps and DoAttack
 * through Jump and Attack. jumpTimer_, grounded_ and canDoubleJump_ carry the result of the ground
 * ray into the jumps; stopAttacking_ and myCargo tie carrying to the sword. body_, animator_ and
 * joystick_ stay empty until OnFirstFrame, and a missing one is skipped where it would be used.
 * Delayed callbacks that touch the hero or the sword hold handles and test them first, since
 * either may be gone by then.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/audio/AudioManager.h"
#include "game/core/FuncTimer.h"
#include "game/core/GameAssets.h"
#include "game/core/GameManager.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "game/core/UIManager.h"
#include "game/player/Carriable.h"
#include "game/player/CarrierManager.h"
#include "game/player/IRewardedVideo.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/CameraShake.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Joystick.h"

namespace game {

using platform::Handle;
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
      .Field("respawnPFX", &PlayerController::respawnPFX)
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

// Both timers start full. A jump is therefore possible in the first 0.2 s even before the ground
// ray has hit, and the first Respawn has its whole 0.8 s of protection to count down.
PlayerController::PlayerController()
    : speed(5), jumpTimer_(kGroundGraceTime), invulnerableTimer_(kInvulnerableTime) {}

void PlayerController::OnFirstFrame() {
  // Equipment the player owns is shown again in every level.
  auto* prefs = &engine().Get<platform::Preferences>();
  // Owned means exactly 1, the value UnlockEquipment stores. The three keys here must stay the
  // same as those given to OfferEquipment, or a piece won in one level is not shown in the next.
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
  // The timer is refilled when it runs out, not when protection begins, so whoever sets
  // isInvulnerable needs to set only the flag. Setting it again while it is already on does not
  // extend the time left.
  if (isInvulnerable) {
    invulnerableTimer_ -= dt;
    if (invulnerableTimer_ <= 0) {
      invulnerableTimer_ = kInvulnerableTime;
      isInvulnerable = false;
    }
  }
  UpdateFallPose();
  // Protection and the fall pose are already updated above, so they go on while the hero is held
  // still. Everything below stops: cargo is not moved to the hands, jumpTimer_ stands still and
  // grounded_ keeps its last value.
  if (stopMoving) {
    if (animator_) animator_->SetFlag("Move", false);
    return;
  }
  // Keys pressed on the pause panel are not saved up for the moment play resumes.
  if (time().timeScale == 0) return;
  if (Level(*this).carrier() && Level(*this).carrier()->carrierState == CarrierState::Equiped && myCargo &&
      transport) {
    myCargo->object().SetPosition(transport->position());
    // Held at the hands, it is drawn where the hands are drawn, between physics steps.
    myCargo->object().DrawAlongWith(*transport.get());
  }
  Move();
  jumpTimer_ -= dt;
  // The order matters: the ray is cast after walking, and the grace time is refilled after this
  // frame's share was taken off. On the ground JumpWindows thus finds the full 0.2 s; after a
  // ledge it finds what is left, for example 0.15 s once 0.05 s have passed.
  grounded_ = IsGrounded();
  if (grounded_) jumpTimer_ = kGroundGraceTime;
  JumpWindows();
  AttackWindows();
}

// Limits the fall only: a speed of -25 becomes -20, while the sideways speed and any rise are left
// as they are.
void PlayerController::OnPhysicsTick() {
  if (body_ && body_->velocity().y < -kMaxFallSpeed)
    body_->SetVelocity({body_->velocity().x, -kMaxFallSpeed});
}

void PlayerController::UpdateFallPose() {
  if (!animator_ || !body_) return;
  // Both conditions are needed: the speed limit keeps small downward movements out of the pose,
  // and the ray ends the pose near the ground even if the body still has downward speed.
  const bool falling = body_->velocity().y < -kFallPoseSpeed && !IsGrounded();
  animator_->SetFlag("Fall", falling);
}

void PlayerController::Move() {
  auto* input = engine().Service<platform::Input>();
  // The on-screen stick, or a pad's stick when it is pushed further.
  float stick = joystick_ ? joystick_->Horizontal() : 0.0f;
  if (input && std::fabs(input->PadStickX()) > std::fabs(stick)) stick = input->PadStickX();
  const bool right = input && input->ActionHeld(platform::Action::MoveRight);  // D, Right, pad d-pad
  const bool left = input && input->ActionHeld(platform::Action::MoveLeft);    // A, Left, pad d-pad
  // The stick only chooses the direction; its strength does not scale the step. With speed 5 and a
  // frame of 0.02 s the hero moves 0.1 units, whether the stick reads 0.03 or 1.
  const float step = time().deltaTime * speed;
  if (animator_) animator_->SetFlag("Move", false);
  SceneObject& me = object();
  if (right || stick > kJoystickDeadZone) {
    Vec3 p = me.localPosition();
    me.SetLocalPosition(Vec3(p.x + step, p.y, p.z));
    if (animator_) animator_->SetFlag("Move", true);
    me.SetLocalScale({kFacingScale, me.localScale().y});
    PlayFootprints();
  }
  // Not an else: with both directions held the two steps cancel out, and the hero stays in place
  // facing left because this branch runs last.
  if (left || stick < -kJoystickDeadZone) {
    Vec3 p = me.localPosition();
    me.SetLocalPosition(Vec3(p.x - step, p.y, p.z));
    if (animator_) animator_->SetFlag("Move", true);
    me.SetLocalScale({-kFacingScale, me.localScale().y});
    PlayFootprints();
  }
}

// Looks 0.1 units straight down from raycastPoint. Without that point the hero never counts as
// grounded, so the grace time is never refilled.
bool PlayerController::IsGrounded() {
  if (!raycastPoint) return false;
  auto& world = engine().Get<platform::PhysicsWorld>();
  return static_cast<bool>(
      world.RayCast(raycastPoint->position().xy(), Vec2(0, -1), kGroundRayLength, kGroundRayMask));
}

void PlayerController::JumpWindows() {
  auto* input = engine().Service<platform::Input>();
  if (input && input->PlayPressed(platform::Action::Jump)) DoJumps(false, grounded_);
}

// The button arrives outside the frame tick's own order, so it uses the ground state stored by the
// last tick that got as far as the ray.
void PlayerController::Jump() {
  DoJumps(true, grounded_);
}

// The double jump runs first and zeroes the grace time, so one call never makes both jumps.
// `landing`: the feet are on the ground, which stops any fall before the jump (a jump pressed as
// the hero lands rises as high as one from standing).
bool PlayerController::DoJumps(bool fromButton, bool landing) {
  // Multiplying by the physics step turns the jump force into the impulse it would give over one
  // step. With a step of 0.02 s the ground jump gets 650 * 0.02 = 13, and the double jump 650 /
  // 1.2 * 0.02, about 10.8.
  const float physicsStep = time().fixedDeltaTime;
  bool jumped = false;
  if (canDoubleJump_) {
    jumped = true;
    if (animator_) animator_->FireTrigger("Jump");
    jumpTimer_ = 0;
    if (body_) {
      // Clearing the speed first gives the double jump the same strength whether the hero is
      // rising or falling. Walking is not interrupted, because Move changes the position and not
      // the velocity.
      body_->SetVelocity({0, 0});
      body_->AddImpulse({0, jumpForce_ / kDoubleJumpWeakening * physicsStep});
    }
    canDoubleJump_ = false;
    if (AudioManager* audio = Level(*this).audio()) audio->PlaySFX("jump", 0.9f, 1.1f);
    if (fromButton) PlayFootprints();
  }
  if (jumpTimer_ > 0) {
    jumped = true;
    if (animator_) animator_->FireTrigger("Jump");
    jumpTimer_ = 0;
    if (body_) {
      // Off the ground but still within the grace time, the fall speed is kept and takes its share
      // from the impulse, so a late jump from a ledge rises less.
      if (landing && body_->velocity().y < 0) body_->SetVelocity({body_->velocity().x, 0});
      body_->AddImpulse({0, jumpForce_ * physicsStep});
    }
    // Set only after the double-jump branch above has been passed, so the second jump needs a
    // second press.
    canDoubleJump_ = true;
    auto self = handle<PlayerController>();
    // Each ground jump has its own window; an earlier one may close a later one's window early.
    FuncTimer::Create(
        scene(),
        [self] {
          if (self) self->canDoubleJump_ = false;
        },
        kDoubleJumpWindow);
    if (AudioManager* audio = Level(*this).audio()) audio->PlaySFX("jump", 0.9f, 1.1f);
    if (fromButton) PlayFootprints();
  }
  return jumped;
}

void PlayerController::PlayFootprints() {
  if (footprintPFX && !footprintPFX->IsPlaying()) footprintPFX->Play();
}

void PlayerController::AttackWindows() {
  auto* input = engine().Service<platform::Input>();
  if (!stopAttacking_ && input && input->PlayPressed(platform::Action::Attack)) DoAttack();
}

void PlayerController::Attack() {
  if (!stopAttacking_) DoAttack();
}

// Every swing has its own timer and none is cancelled: a second swing inside the first does not
// lengthen it, the first timer ends both.
void PlayerController::DoAttack() {
  // The animation plays even when no sword is set; only the hit area depends on mySword.
  if (animator_) animator_->FireTrigger("Attack");
  if (!mySword) return;
  mySword->SetActive(true);
  Handle<SceneObject> sword = mySword;
  FuncTimer::Create(
      scene(),
      [sword] {
        if (sword) sword->SetActive(false);
      },
      kSwingTime);
}

// Ignored while invulnerable, so blows during the comeback cost no further heart.
void PlayerController::OnDeath() {
  if (isInvulnerable) return;
  engine().Get<platform::CameraShake>().ShakeOnce(kDeathShake, kDeathShake, kDeathShakeFade, kDeathShakeFade);
  if (GameManager* meter = Level(*this).meter()) meter->DecreaseHeart(1);
  // Must be stored before the hero is moved out of sight: the blood appears here, and Respawn
  // falls back to this place.
  lastAlivePosition_ = object().position();
  if (GameAssets* assets = Level(*this).assets()) assets->Spawn(assets->redBloodParticle, lastAlivePosition_);
  if (AudioManager* audio = Level(*this).audio())
    audio->PlaySFX("death" + std::to_string(random().RangeInclusive(1, 3)));
  object().SetPosition(kOutOfSight);
  // Read after the heart was taken, so losing the last one opens the panel and skips Respawn. A
  // level without a meter always goes on to Respawn.
  if (Level(*this).meter() && Level(*this).meter()->Heart <= 0) {
    auto* scenePtr = &scene();
    FuncTimer::Create(
        scene(),
        [scenePtr] {
          if (auto* panel = scenePtr->FindComponent<PlayerNoHeart>())
            panel->DeathPanelState(true);
          else
            Log::Warning("No PlayerNoHeart in the scene: the death panel cannot open");
        },
        kComeBackDelay);
    Level(*this).meter()->SetHealth(0);  // the counter never shows a negative number
    return;
  }
  Respawn();
}

// The checkpoint is read when the timer fires: teleporters and scripts move it meanwhile.
void PlayerController::Respawn() {
  // Protection starts now, not on arrival: of the 0.8 s, 0.5 s pass out of sight, which leaves
  // about 0.3 s at the checkpoint.
  isInvulnerable = true;
  if (animator_) animator_->FireTrigger("Respawn");
  if (body_) body_->SetVelocity({0, 0});
  auto self = handle<PlayerController>();
  FuncTimer::Create(
      scene(),
      [self] {
        if (!self) return;
        SceneObject& me = self->object();
        if (SceneObject* checkpoint = self->scene().Find("Checkpoint")) {
          me.SetPosition(checkpoint->position());
        } else {
          Log::Warning("No active \"Checkpoint\" in the scene: the hero comes back where it fell");
          me.SetPosition(self->lastAlivePosition_);
        }
        // Half a second out of sight builds up a fall; the hero arrives standing still.
        if (self->body_) self->body_->SetVelocity({0, 0});
        if (SceneObject* flash = self->respawnPFX.get()) {
          std::vector<platform::ParticleEmitter*> effects;
          flash->GetComponentsInChildren(effects);
          for (auto* e : effects) e->Play();
        }
      },
      kComeBackDelay);
}

// The two weights are swapped together so that exactly one of the layers is in full effect.
void PlayerController::SetCarryingLayer(bool carrying) {
  if (!animator_) return;
  animator_->SetLayerWeight(kCarryLayer, carrying ? 1.0f : 0.0f);
  animator_->SetLayerWeight(kBaseLayer, carrying ? 0.0f : 1.0f);
}

void PlayerController::Equip() {
  if (AudioManager* audio = Level(*this).audio()) audio->PlaySFX("pickup");
  SetCarryingLayer(true);
  // Blocks the sword until Throw or ResetThrowingState lifts it.
  stopAttacking_ = true;
}

void PlayerController::Throw(float multiplier) {
  if (AudioManager* audio = Level(*this).audio()) audio->PlaySFX("throw");
  if (animator_) animator_->FireTrigger("Throw");
  if (myCargo) myCargo->Throw(multiplier);
  // Cleared right after the cargo is thrown, because the callback below takes an empty myCargo as
  // the sign that the arms may go down.
  myCargo = {};
  stopAttacking_ = false;
  auto self = handle<PlayerController>();
  FuncTimer::Create(
      scene(),
      [self] {
        // Hands that took something new meanwhile keep their carrying pose.
        if (self && !self->myCargo) self->SetCarryingLayer(false);
      },
      kArmsDownDelay);
}

// Empties the hands without throwing: the cargo gets no Throw call, and the pose changes at once
// instead of after the arms-down delay.
void PlayerController::ResetThrowingState() {
  SetCarryingLayer(false);
  if (UIManager* hud = Level(*this).hud()) hud->GrabSpriteOn();
  stopAttacking_ = false;
  myCargo = {};
}

void PlayerController::EquipAxe() {
  OfferEquipment("axe", "Axe Trigger", &PlayerController::axe);
}
void PlayerController::EquipHelmet() {
  OfferEquipment("helmet", "Helmet Trigger", &PlayerController::helmet);
}
void PlayerController::EquipArmor() {
  OfferEquipment("armor", "Armor Trigger", &PlayerController::armor);
}

void PlayerController::OfferEquipment(const char* key, const char* offerName,
                                      Handle<SceneObject> PlayerController::*piece) {
  auto* video = scene().FindComponent<IRewardedVideo>();
  if (!video) {
    Log::Warning("No rewarded video in the scene: the {} stays locked", key);
    return;
  }
  auto self = handle<PlayerController>();
  // The callback may run much later and keeps key and offerName as bare pointers, so callers must
  // pass text that lives on, such as the string literals above. piece names a member, not an
  // object, and is applied to the hero only when the reward arrives.
  video->ShowRewardedAd([self, key, offerName, piece] {
    if (self) self->UnlockEquipment(key, offerName, piece);
  });
}

void PlayerController::UnlockEquipment(const char* key, const char* offerName,
                                       Handle<SceneObject> PlayerController::*piece) {
  if (auto* prefs = &engine().Get<platform::Preferences>()) {
    prefs->SetInt(key, 1);
    prefs->Save();  // a reward the player watched a video for is never lost to a crash
  }
  if (SceneObject* offer = scene().Find(offerName)) offer->SetActive(false);
  if (SceneObject* p = (this->*piece).get()) p->SetActive(true);
  if (GameAssets* assets = Level(*this).assets()) assets->Spawn(assets->simpleSmokePFX, object().position());
}

}  // namespace game
