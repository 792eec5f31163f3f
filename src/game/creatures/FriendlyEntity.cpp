/*
 * Three carriable creatures whose deaths share the same steps but feed different sides of the
 * meter. For the first two, a contact after a throw goes to ThrownCreatureHit, which may kill both
 * the victim and the thrown creature through their own OnDeath.
 */
#include "game/creatures/FriendlyEntity.h"

#include "game/core/LevelContext.h"
#include "game/creatures/CreatureDeath.h"
#include "platform/scene/Scene.h"

namespace game {

REGISTER_COMPONENT(FriendlyEntity, "FriendlyEntity") {
  Carriable::DescribeFields(type);
  type.Operation("OnDeath", &FriendlyEntity::OnDeath);
}
REGISTER_COMPONENT(ReverseFriendlyEntity, "ReverseFriendlyEntity") {
  Carriable::DescribeFields(type);
  type.Operation("OnDeath", &ReverseFriendlyEntity::OnDeath);
}
REGISTER_COMPONENT(Pet, "Pet") {
  Carriable::DescribeFields(type);
  type.Operation("OnDeath", &Pet::OnDeath);
}

namespace {
// The thrown creature's hit: it does not look at tags, so the hero too can be its victim.
void ThrownCreatureHit(Carriable& self, IKillable& selfKillable, const platform::Contact& contact,
                       float throwingForce, float threshold) {
  // The limit itself is harmless: a force of exactly 0.8 kills nothing, and the thrown creature
  // survives too.
  if (throwingForce <= threshold) return;
  if (auto* victim = contact.otherObject->GetComponent<IKillable>()) {
    victim->OnDeath();
    death::HitShake(self);
  }
  // Runs even when nothing killable was hit, so a hard throw against a wall kills the creature. A
  // FriendlyEntity thrown at 1.0 into an EnemyEntity gives 10 good for the enemy, then 10 bad for
  // itself.
  selfKillable.OnDeath();
}
}  // namespace

void FriendlyEntity::OnDeath() {
  // Two blows in one frame count once.
  if (object().IsDestroyed()) return;
  death::PlayRandomSound(*this, "death", 3);
  death::IncreaseBad(*this, 10);
  death::SpawnEffect(*this, &GameAssets::greenBloodParticle, object().position());
  scene().Destroy(object());
}

void FriendlyEntity::OnContactBegin(const platform::Contact& contact) {
  if (!IsThrownHit()) return;
  // Passed twice because Carriable and IKillable are separate bases, and the helper needs both
  // views of the creature.
  ThrownCreatureHit(*this, *this, contact, throwingForce, kLethalThrow);
  // Cleared after a weak hit as well, so this contact uses up the throw.
  isThrowing = false;
}

void ReverseFriendlyEntity::OnDeath() {
  if (object().IsDestroyed()) return;
  death::PlayRandomSound(*this, "death", 3);
  death::IncreaseGood(*this, 10);
  death::SpawnEffect(*this, &GameAssets::greenBloodParticle, object().position());
  scene().Destroy(object());
}

void ReverseFriendlyEntity::OnContactBegin(const platform::Contact& contact) {
  if (!IsThrownHit()) return;
  ThrownCreatureHit(*this, *this, contact, throwingForce, kLethalThrow);
  isThrowing = false;
}

void Pet::OnDeath() {
  if (object().IsDestroyed()) return;
  death::PlayRandomSound(*this, "death", 3);
  // Taken off the list before Destroy, while the pet is still intact.
  RemoveFromList();
  death::IncreaseBad(*this, 10);
  death::SpawnEffect(*this, &GameAssets::greenBloodParticle, object().position());
  scene().Destroy(object());
}

}  // namespace game
