/*
 * Supplies the actions around a jump cycle that the animation controller runs. ReadyToJump times
 * the rest and fires the trigger, Jump pushes the body up, the BossDroped methods light a drop
 * point, and the frame tick looks for the ground while isFalling is set. currentShadow_ links the
 * steps: it is set at the drop point, put out by the next jump and destroyed with the boss. Death
 * arrives through Health's OnDead event, which frees the pet and opens the doors.
 */
#include "game/bosses/SlimeBoss.h"

#include <string>
#include <vector>

#include "game/audio/AudioManager.h"
#include "game/core/FuncTimer.h"
#include "game/core/GameAssets.h"
#include "game/core/LevelContext.h"
#include "game/dialogue/DialogueManager.h"
#include "game/player/Health.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

using platform::Handle;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

REGISTER_COMPONENT(SlimeBoss, "SlimeBoss") {
  type.Field("spawnPointLeft", &SlimeBoss::spawnPointLeft)
      .Field("spawnPointMiddle", &SlimeBoss::spawnPointMiddle)
      .Field("spawnPointRight", &SlimeBoss::spawnPointRight)
      .Field("isFalling", &SlimeBoss::isFalling)
      .Field("rayPoint", &SlimeBoss::rayPoint)
      .Field("force", &SlimeBoss::force)
      .Field("leftLight", &SlimeBoss::leftLight)
      .Field("rightLight", &SlimeBoss::rightLight)
      .Field("midLight", &SlimeBoss::midLight)
      .Field("petInMyStomach", &SlimeBoss::petInMyStomach)
      .Field("entryDoor", &SlimeBoss::entryDoor)
      .Field("exitDoor", &SlimeBoss::exitDoor)
      .Operation("ReadyToJump", &SlimeBoss::ReadyToJump)
      .Operation("BossDropedLeft", &SlimeBoss::BossDropedLeft)
      .Operation("BossDropedMid", &SlimeBoss::BossDropedMid)
      .Operation("BossDropedRight", &SlimeBoss::BossDropedRight)
      .Operation("Jump", &SlimeBoss::Jump);
}

void SlimeBoss::OnFirstFrame() {
  if (auto* b = object().GetComponent<platform::Body>()) body_ = b->handle<platform::Body>();
  if (auto* a = object().GetComponent<platform::AnimationController>())
    myAnimator_ = a->handle<platform::AnimationController>();
  if (auto* h = object().GetComponent<Health>()) health_ = h->handle<Health>();
  if (petInMyStomach) petInMyStomach->SetActive(false);
  if (health_)
    health_->OnDead.Subscribe(this, &SlimeBoss::OnBossDead);
  else
    platform::Log::Error("SlimeBoss \"{}\" has no Health: its servants cannot wear it down", object().Path());
  // Starts the first rest. It has to follow the lookups above, because it reads health_ and copies
  // myAnimator_ into the timer.
  ReadyToJump();
}

// The rest is fixed when it is scheduled: 100 hit points give 4 s, 50 give 2 s, and damage taken
// meanwhile shortens the next rest, not this one. Without a Health the wait is 0 and the trigger
// fires on the timer's first step.
void SlimeBoss::ReadyToJump() {
  const float h = health_ ? health_->GetHealth() : 0.0f;
  // The timer outlives the boss when it dies resting; it holds only a handle.
  FuncTimer::Create(
      scene(),
      [animator = myAnimator_] {
        if (animator) animator->FireTrigger("ReadyToJump");
      },
      h / kHealthPerRestSecond);
}

void SlimeBoss::Jump() {
  // Scales the force to the impulse of a single physics step; at a step of 0.02 s, 3000 would give
  // 60.
  if (body_) body_->AddImpulse({0, force * time().fixedDeltaTime});
  if (myAnimator_) myAnimator_->FireTrigger("Jump");
  if (currentShadow_) currentShadow_->SetActive(false);
}

// Doesn't put out a light that is already on; that is Jump's part, so a jump has to come between
// two drops. An unset light leaves currentShadow_ as it was.
void SlimeBoss::ShowShadow(const Handle<SceneObject>& light) {
  if (!light) return;
  light->SetActive(true);
  currentShadow_ = light;
}

void SlimeBoss::BossDropedLeft() {
  ShowShadow(leftLight);
}
void SlimeBoss::BossDropedMid() {
  ShowShadow(midLight);
}
void SlimeBoss::BossDropedRight() {
  ShowShadow(rightLight);
}

// The hidden pet rides along, so that it shows up where the boss bursts.
void SlimeBoss::CarryPet() {
  if (!petInMyStomach) return;
  const Vec3 here = object().position();
  // Keeps the pet's own z, so following the boss doesn't change its depth.
  petInMyStomach->SetPosition(Vec3(here.x, here.y, petInMyStomach->position().z));
}

void SlimeBoss::OnFrameTick() {
  CarryPet();
  if (isFalling && rayPoint) {
    auto& world = engine().Get<platform::PhysicsWorld>();
    if (world.RayCast(rayPoint->position().xy(), Vec2(0, -1), kLandingRayLength, kGroundRayMask)) {
      if (AudioManager* audio = Level(*this).audio()) audio->PlaySFX("bomb");
      if (myAnimator_) myAnimator_->FireTrigger("HitGround");
      // Cleared at the first hit, or the sound and the trigger would repeat on each frame the ray
      // touches ground. This class never sets the flag itself.
      isFalling = false;
    }
  }
}

void SlimeBoss::OnBossDead() {
  if (AudioManager* audio = Level(*this).audio())
    audio->PlaySFX("death" + std::to_string(random().RangeInclusive(1, 3)));
  if (GameAssets* assets = Level(*this).assets())
    assets->Spawn(assets->slimeBossBloodPFX, object().position());
  if (petInMyStomach) {
    CarryPet();  // the boss may have been moved since the last frame tick (placed over a drop point)
    petInMyStomach->SetActive(true);
  }
  // Runs after the boss is gone, so it holds only the doors.
  FuncTimer::Create(
      scene(),
      [entry = entryDoor, exit = exitDoor, e = &engine(), head = GameAssets::GoodHead(*this)] {
        if (entry) entry->SetActive(false);
        if (exit) exit->SetActive(false);
        // The head was fetched when the boss died, because GoodHead needs a live component to find
        // the scene's assets.
        DialogueManager::Create(*e,
                                {Dialogue::D(head, "lvl_04_good_01"), Dialogue::D(head, "lvl_04_good_02")});
      },
      kDoorsDelay);
  // Jump merely hides the marker and keeps the handle, so this also removes one that is already
  // out.
  if (currentShadow_) scene().Destroy(*currentShadow_);
  if (health_) health_->OnDead.Unsubscribe(this, &SlimeBoss::OnBossDead);
  scene().Destroy(object());
}

}  // namespace game
