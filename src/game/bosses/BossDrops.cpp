/*
 * On leaving the animation state, calls ReadyToJump on the controller object's SlimeBoss, or does
 * nothing if it has none.
 */
#include "game/bosses/BossDrops.h"

#include "game/bosses/SlimeBoss.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(BossDrops, "BossDrops") {}

void BossDrops::StateLeft(platform::SceneObject& controllerObject) {
  if (auto* boss = controllerObject.GetComponent<SlimeBoss>()) boss->ReadyToJump();
}

}  // namespace game
