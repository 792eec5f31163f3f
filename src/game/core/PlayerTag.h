#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace game {

// Content tags the hero's own object "Player"; trigger areas react to it alone.
inline bool IsPlayer(const platform::Collider& c) {
  return c.object().tag() == "Player";
}

}  // namespace game
