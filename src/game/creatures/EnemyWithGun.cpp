/*
 * A repeating call started on the first frame drives the gun: each shot clones the projectile
 * template at the muzzle and hands it speed and lifetime. A blow from outside arrives through
 * OnDeath, which scores, leaves an effect and removes the enemy.
 */
#include "game/creatures/EnemyWithGun.h"

#include "game/core/LevelContext.h"
#include "game/creatures/CreatureDeath.h"
#include "game/creatures/Projectile.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace game {

REGISTER_COMPONENT(EnemyWithGun, "EnemyWithGun") {
  type.Field("projectile", &EnemyWithGun::projectile)
      .Field("gunPoint", &EnemyWithGun::gunPoint)
      .Field("shotSpeed", &EnemyWithGun::shotSpeed)
      .Field("projectileSpeed", &EnemyWithGun::projectileSpeed)
      .Field("lifetime", &EnemyWithGun::lifetime)
      .Operation("OnDeath", &EnemyWithGun::OnDeath);
}

// These values override the initialisers in the header, so a changed default must be changed in
// both places.
EnemyWithGun::EnemyWithGun() : shotSpeed(2), projectileSpeed(2), lifetime(1) {}

void EnemyWithGun::OnFirstFrame() {
  if (auto* a = object().GetComponent<platform::AnimationController>())
    animator_ = a->handle<platform::AnimationController>();
  if (projectile && !gunPoint)
    platform::Log::Warning("EnemyWithGun \"{}\": no gunPoint; it fires from its own position",
                           object().Path());
  // An interval of 0 would fire on every frame.
  if (!(shotSpeed > 0)) {
    // The negated comparison also catches NaN, which `shotSpeed <= 0` would let through.
    platform::Log::Warning("EnemyWithGun \"{}\": shotSpeed {} is not positive; it does not fire",
                           object().Path(), shotSpeed);
    return;
  }
  // The first argument delays the first shot: with the default of 2, shots come at about 2, 4 and
  // 6 seconds.
  CallRepeating([this] { Shot(); }, shotSpeed, shotSpeed);
}

void EnemyWithGun::Shot() {
  if (!projectile) return;
  platform::SceneObject* muzzle = gunPoint.get();
  platform::SceneObject& from = muzzle ? *muzzle : object();
  platform::SceneObject* shot = scene().CloneTemplate(projectile.path, from.position(), from.rotation());
  if (!shot) return;
  if (auto* p = shot->GetComponent<Projectile>()) {
    // Content's values on the template are overwritten here, before the projectile's first frame
    // reads its lifetime.
    p->speed = projectileSpeed;
    p->lifetime = lifetime;
  }
  // Counted only once a clone exists; a failed one also leaves the animation untouched.
  ++shotsFired_;
  if (animator_) animator_->FireTrigger("Shot");
}

void EnemyWithGun::OnDeath() {
  // A second blow in the same frame (a blast reaching two of its colliders) must not count twice.
  if (object().IsDestroyed()) return;
  death::PlayRandomSound(*this, "death", 3);
  death::IncreaseGood(*this, 10);
  death::SpawnEffect(*this, &GameAssets::greenBloodParticle, object().position());
  // Unlike death::EffectAndDestroy, the removal does not depend on the effect having been made.
  scene().Destroy(object());
}

}  // namespace game
