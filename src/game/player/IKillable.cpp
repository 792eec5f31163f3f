/*
 * Looks through an object's components in order for one that takes a lethal blow, passing over
 * destroyed ones.
 */
#include "game/player/IKillable.h"

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace game {

IKillable* KillableOn(const platform::SceneObject& o) {
  for (const auto& c : o.components())
    if (!c->IsDestroyed())
      if (auto* k = dynamic_cast<IKillable*>(c.get())) return k;
  return nullptr;
}

}  // namespace game
