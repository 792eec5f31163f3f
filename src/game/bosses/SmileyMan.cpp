/*
 * Runs the fight as a small state machine on stateTimer_, which counts down each active frame.
 * Waiting picks an attack at random, and Throwing or Spawning starts a routine that repeats the
 * attack until the boss rests again. isThrow_ and isSpawn_ make sure a phase starts its routine
 * once. Blows go to Health, whose OnDead event comes back through OnReallyDead and is passed on as
 * the boss's own OnDead.
 */
#include "game/bosses/SmileyMan.h"

#include "game/core/GameAssets.h"
#include "game/core/LevelContext.h"
#include "game/creatures/Projectile.h"
#include "game/player/Health.h"
#include "game/player/PlayerController.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Contact.h"
#include "platform/scene/Scene.h"

namespace game {

using platform::Handle;
using platform::SceneObject;

REGISTER_COMPONENT(SmileyMan, "SmileyMan") {
  type.Field("bossState", &SmileyMan::bossState)
      .Field("projectileSpawnPoint", &SmileyMan::projectileSpawnPoint)
      .Field("projectileSpawnPoint2", &SmileyMan::projectileSpawnPoint2)
      .Field("zombieSpawnPoint", &SmileyMan::zombieSpawnPoint)
      .Field("zombie", &SmileyMan::zombie)
      .Field("projectile", &SmileyMan::projectile)
      .Field("isStopped", &SmileyMan::isStopped)
      .Operation("OnDeath", &SmileyMan::OnDeath);
}

// Raising never meets an empty list, so a boss without a level script dies quietly.
SmileyMan::SmileyMan() {
  OnDead.Subscribe([] {});
}

void SmileyMan::OnFirstFrame() {
  isStopped = true;
  if (auto* a = object().GetComponent<platform::AnimationController>())
    animator_ = a->handle<platform::AnimationController>();
  if (auto* h = object().GetComponent<Health>()) health_ = h->handle<Health>();
  if (health_) health_->OnDead.Subscribe(this, &SmileyMan::OnReallyDead);
}

void SmileyMan::OnFrameTick() {
  if (isStopped) {
    // Reset on each stopped frame, so a stop in the middle of an attack cancels it.
    bossState = State::Waiting;
    stateTimer_ = kRestTime;
    EndRoutines();
    return;
  }
  // The first active frame attacks at once.
  if (!isFirstTime_) {
    stateTimer_ = 0;
    // True once the first active frame has passed and never cleared, so a fight resumed after a
    // later stop begins with a full rest.
    isFirstTime_ = true;
  }
  stateTimer_ -= time().deltaTime;

  switch (bossState) {
    case State::Waiting:
      if (stateTimer_ > 0) break;
      if (animator_) animator_->FireTrigger("Attack");
      stateTimer_ = kAttackTime;
      // A draw of 0 throws, any other spawns. The routine itself starts on the next frame, since
      // this one still ends in EndRoutines.
      bossState = random().Range(0, 2) == 0 ? State::Throwing : State::Spawning;
      break;
    case State::Throwing:
      if (stateTimer_ <= 0) {
        stateTimer_ = kRestTime;
        bossState = State::Waiting;
        if (animator_) animator_->FireTrigger("Pure");
      }
      if (!isThrow_) {
        StartRoutine(ShotProjectile());
        isThrow_ = true;
      }
      // Returns instead of breaking, because EndRoutines below would stop the routine just
      // started.
      return;
    case State::Spawning:
      if (stateTimer_ <= 0) {
        stateTimer_ = kRestTime;
        bossState = State::Waiting;
        if (animator_) animator_->FireTrigger("Pure");
      }
      if (!isSpawn_) {
        StartRoutine(SpawnZombie());
        isSpawn_ = true;
      }
      return;
  }
  // Resting: a phase's routine ends on the first resting frame after it.
  EndRoutines();
}

// The flags and the routines are cleared together: a flag left set would keep the next phase of
// its kind from starting its routine.
void SmileyMan::EndRoutines() {
  isThrow_ = false;
  isSpawn_ = false;
  StopAllRoutines();
}

void SmileyMan::Throw(const Handle<SceneObject>& from) {
  if (!from || !projectile) return;
  SceneObject* shot = scene().CloneTemplate(projectile.path, from->position(), 0);
  if (!shot) return;
  if (auto* p = shot->GetComponent<Projectile>()) {
    // Overrides the speed and lifetime set in the template.
    p->speed = kProjectileSpeed;
    p->lifetime = kProjectileLifetime;
  }
}

// Has no end of its own; StopAllRoutines ends it. The wait comes first, so pairs leave about 2, 4,
// 6 and 8 seconds into a phase, with a fifth due right at its end.
platform::Routine SmileyMan::ShotProjectile() {
  for (;;) {
    co_await platform::WaitSeconds(kThrowInterval);
    Throw(projectileSpawnPoint);
    Throw(projectileSpawnPoint2);
  }
}

// Works like ShotProjectile: zombies come about 3, 6 and 9 seconds into a phase.
platform::Routine SmileyMan::SpawnZombie() {
  for (;;) {
    co_await platform::WaitSeconds(kSpawnInterval);
    if (zombie && zombieSpawnPoint) scene().CloneTemplate(zombie.path, zombieSpawnPoint->position(), 0);
  }
}

void SmileyMan::OnContactBegin(const platform::Contact& contact) {
  SceneObject* other = contact.otherObject;
  if (!other || other->tag() != "Player") return;
  if (auto* player = other->GetComponent<PlayerController>()) player->OnDeath();
}

// One blow, not the end of the boss: it costs kDamagePerBlow hit points, and the real death is
// reported by Health.
void SmileyMan::OnDeath() {
  if (GameAssets* assets = Level(*this).assets())
    assets->Spawn(assets->redBloodMinimalParticle, object().position());
  if (health_) health_->TakeDamage(kDamagePerBlow);
}

void SmileyMan::OnReallyDead() {
  OnDead.Raise();
  if (health_) health_->OnDead.Unsubscribe(this, &SmileyMan::OnReallyDead);
}

}  // namespace game
