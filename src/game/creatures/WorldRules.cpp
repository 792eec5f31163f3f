#include "game/creatures/WorldRules.h"

#include "game/core/GameManager.h"
#include "game/core/LevelContext.h"
#include "game/creatures/CreatureDeath.h"
#include "game/player/IKillable.h"
#include "game/player/PlayerController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(AppleCollectable, "AppleCollectable") {}
REGISTER_COMPONENT(DeathPoint, "DeathPoint") {}
REGISTER_COMPONENT(WorldDestroyer, "WorldDestroyer") {}
REGISTER_COMPONENT(Destroyer, "Destroyer") {
  type.Field("destroyTime", &Destroyer::destroyTime);
}

void AppleCollectable::OnTriggerEnter(platform::Collider& other) {
  // The player's feet and body may enter in the same step: one apple is one apple.
  if (object().IsDestroyed() || other.object().tag() != "Player") return;
  death::PlaySound(*this, "apple");
  death::SpawnEffect(*this, &GameAssets::appleParticle, object().position());
  if (GameManager* meter = Level(*this).meter()) meter->AppleCollected();
  scene().Destroy(object());
}

void DeathPoint::OnContactBegin(const platform::Contact& contact) {
  if (contact.otherObject->tag() != "Player") return;
  if (auto* victim = contact.otherObject->GetComponent<IKillable>()) victim->OnDeath();
}

void DeathPoint::OnTriggerEnter(platform::Collider& other) {
  if (auto* victim = other.object().GetComponent<IKillable>()) victim->OnDeath();
}

void WorldDestroyer::OnTriggerEnter(platform::Collider& other) {
  platform::SceneObject& victim = other.object();
  if (auto* player = victim.GetComponent<PlayerController>()) {
    player->isInvulnerable = false;
    player->OnDeath();
    return;
  }
  // A part of the hero (its sword's hit area) is not debris: removing it would break the hero.
  if (victim.GetComponentInParent<PlayerController>()) return;
  scene().Destroy(victim);
}

void Destroyer::OnFirstFrame() {
  scene().Destroy(object(), destroyTime);
}

}  // namespace game
