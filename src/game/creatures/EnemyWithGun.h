#pragma once

#include "game/player/IKillable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {
class AnimationController;
}

namespace game {

// A stationary enemy that fires a projectile from its muzzle at a fixed interval.
class EnemyWithGun : public platform::Component, public IKillable {
 public:
  // Set in content.
  platform::TemplateRef projectile;                  // carries a Projectile
  platform::Handle<platform::SceneObject> gunPoint;  // position and rotation of each shot
  float shotSpeed = 2;        // seconds between shots, and before the first; read once at start
  float projectileSpeed = 2;  // units per second
  float lifetime = 1;         // seconds

  EnemyWithGun();

  void OnFirstFrame() override;
  void OnDeath() override;

  int shotsFired() const { return shotsFired_; }

 private:
  void Shot();

  platform::Handle<platform::AnimationController> animator_;
  int shotsFired_ = 0;
};

}  // namespace game
