/*
 * Two enemies that kill the player by touch and differ in which side of the meter their own death
 * feeds. OnDeath moves the meter, plays a sound and ends in EffectAndDestroy; contacts go through
 * HurtPlayerOnContact.
 */
#include "game/creatures/EnemyEntity.h"

#include "game/core/LevelContext.h"
#include "game/creatures/CreatureDeath.h"
#include "platform/core/Log.h"
#include "platform/physics/Contact.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(EnemyEntity, "EnemyEntity") {
  type.Operation("OnDeath", &EnemyEntity::OnDeath);
}
REGISTER_COMPONENT(ReverseEnemyEntity, "ReverseEnemyEntity") {
  type.Operation("OnDeath", &ReverseEnemyEntity::OnDeath);
}

void death::HurtPlayerOnContact(const platform::Contact& contact) {
  platform::SceneObject* other = contact.otherObject;
  if (!other || other->tag() != "Player") return;
  // The blow goes through IKillable, so a tagged object without that interface is left alone.
  if (auto* victim = other->GetComponent<IKillable>()) victim->OnDeath();
}

void death::EffectAndDestroy(platform::Component& creature) {
  // The effect is spawned first because it needs the creature's position; only a successful spawn
  // leads to the removal.
  if (!SpawnEffect(creature, &GameAssets::greenBloodParticle, creature.object().position())) {
    platform::Log::Warning("\"{}\" died without its effect and stays in the scene", creature.object().Path());
    return;
  }
  creature.scene().Destroy(creature.object());
}

void EnemyEntity::OnDeath() {
  // Two blows in one frame (a blast, a sword and a spear together) count once.
  if (object().IsDestroyed()) return;
  // The check above relies on IsDestroyed turning true as soon as Destroy is called, not at the
  // end of the frame.
  death::IncreaseGood(*this, 10);
  death::PlayRandomSound(*this, "death", 3);
  death::EffectAndDestroy(*this);
}

void EnemyEntity::OnContactBegin(const platform::Contact& contact) {
  death::HurtPlayerOnContact(contact);
}

void ReverseEnemyEntity::OnDeath() {
  if (object().IsDestroyed()) return;
  death::PlayRandomSound(*this, "death", 3);
  death::IncreaseBad(*this, 10);
  death::EffectAndDestroy(*this);
}

void ReverseEnemyEntity::OnContactBegin(const platform::Contact& contact) {
  death::HurtPlayerOnContact(contact);
}

}  // namespace game
