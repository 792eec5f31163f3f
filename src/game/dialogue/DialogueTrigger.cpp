/*
 * Sends its lines to the dialogue box on the player's first entry, then removes its object.
 */
#include "game/dialogue/DialogueTrigger.h"

#include "game/dialogue/DialogueManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(DialogueTrigger, "DialogueTrigger") {
  type.Field("dialogues", &DialogueTrigger::dialogues);
}

void DialogueTrigger::OnTriggerEnter(platform::Collider& other) {
  if (fired_ || other.object().tag() != "Player") return;
  fired_ = true;
  // Create takes the list by value, so the lines outlive this object even while queued.
  DialogueManager::Create(engine(), dialogues);
  scene().Destroy(object());
}

}  // namespace game
