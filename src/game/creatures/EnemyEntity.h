#pragma once

#include "game/player/IKillable.h"
#include "platform/scene/Component.h"

namespace game {

// A creature that kills the player on contact; killing it is good.
class EnemyEntity : public platform::Component, public IKillable {
 public:
  void OnDeath() override;
  void OnContactBegin(const platform::Contact& contact) override;
};

// Dangerous like an enemy, but killing it is evil.
class ReverseEnemyEntity : public platform::Component, public IKillable {
 public:
  void OnDeath() override;
  void OnContactBegin(const platform::Contact& contact) override;
};

namespace death {
// A touching enemy's blow: the object tagged "Player" receives OnDeath; anything else nothing.
void HurtPlayerOnContact(const platform::Contact& contact);
// The guarded last step of an enemy's death: the effect, then the removal. When the effect cannot be
// made the creature stays in the scene (the meter and the sound have already happened).
void EffectAndDestroy(platform::Component& creature);
}  // namespace death

}  // namespace game
