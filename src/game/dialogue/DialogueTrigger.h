#pragma once

#include <vector>

#include "game/dialogue/Dialogue.h"
#include "platform/scene/Component.h"

namespace game {

// A trigger area that shows its lines once, the first time the player walks in, and then goes.
class DialogueTrigger : public platform::Component {
 public:
  std::vector<Dialogue> dialogues;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  bool fired_ = false;  // two of the player's colliders may enter in one step
};

}  // namespace game
