/*
 * Passes trigger callbacks for the player on to functions that other code assigns.
 */
#include "game/world/TriggerZone.h"

#include "game/core/PlayerTag.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(TriggerZone, "TriggerZone") {}

void TriggerZone::OnTriggerEnter(platform::Collider& other) {
  // Calling an empty std::function throws std::bad_function_call, so each handler is tested before
  // use and may be left unset.
  if (IsPlayer(other) && actionEnter) actionEnter();
}
void TriggerZone::OnTriggerStay(platform::Collider& other) {
  if (IsPlayer(other) && actionStay) actionStay();
}
void TriggerZone::OnTriggerLeave(platform::Collider& other) {
  if (IsPlayer(other) && actionExit) actionExit();
}

}  // namespace game
