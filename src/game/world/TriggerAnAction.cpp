/*
 * Passes trigger callbacks on to events set in content, for colliders that IsPlayer accepts.
 * Nothing is remembered between calls, so two of the player's colliders entering invoke the enter
 * event twice, and actions attached there must tolerate that.
 */
#include "game/world/TriggerAnAction.h"

#include "game/core/PlayerTag.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(TriggerAnAction, "TriggerAnAction") {
  type.Field("actionEnter", &TriggerAnAction::actionEnter)
      .Field("actionStay", &TriggerAnAction::actionStay)
      .Field("actionExit", &TriggerAnAction::actionExit);
}

void TriggerAnAction::OnTriggerEnter(platform::Collider& other) {
  if (IsPlayer(other)) actionEnter.Invoke();
}
void TriggerAnAction::OnTriggerStay(platform::Collider& other) {
  if (IsPlayer(other)) actionStay.Invoke();
}
void TriggerAnAction::OnTriggerLeave(platform::Collider& other) {
  if (IsPlayer(other)) actionExit.Invoke();
}

}  // namespace game
