#pragma once

#include "game/player/IKillable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace game {

class Health;

// A small creature of the slime boss. Every blow costs it 3 hit points; when they run out it dies
// and takes 10 from the boss (the scene object tagged "Boss").
class BossServant : public platform::Component, public IKillable {
 public:
  static constexpr float kDamagePerBlow = 3;
  static constexpr float kBossDamage = 10;

  void OnDeath() override;
  void OnFirstFrame() override;

 private:
  void OnReallyDead();
  Health* OwnHealth();

  platform::Handle<Health> health_;
  platform::Handle<Health> bossHealth_;
};

}  // namespace game
