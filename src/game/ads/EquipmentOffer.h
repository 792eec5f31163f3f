#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

// A piece of equipment on offer in the level ("Axe Trigger", ...): while the player stands in its
// area its prompt shows, whose button content binds to the hero's EquipAxe (or helmet, armour). The
// button is dimmed while no video is ready; a piece already owned is not offered again.
class EquipmentOffer : public platform::Component {
 public:
  std::string key;  // the preference key of the piece: "axe", "helmet" or "armor"
  platform::Handle<platform::SceneObject> prompt;

  void OnFirstFrame() override;
  void OnLateTick() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerLeave(platform::Collider& other) override;
};

}  // namespace game
