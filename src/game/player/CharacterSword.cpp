#include "game/player/CharacterSword.h"

#include "game/player/IKillable.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(CharacterSword, "CharacterSword") {}

void CharacterSword::OnTriggerEnter(platform::Collider& other) {
  if (other.isTrigger) return;
  // The hit area rides on the hero's body; nothing of the hero is a target.
  platform::SceneObject* hero = nullptr;
  if (auto* own = object().GetComponentInParent<platform::Body>()) hero = &own->object();
  platform::SceneObject& target = other.object();
  if (hero && (&target == hero || target.IsDescendantOf(*hero))) return;
  if (auto* victim = target.GetComponent<IKillable>()) victim->OnDeath();
}

}  // namespace game
