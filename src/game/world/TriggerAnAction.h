#pragma once

#include "platform/scene/Component.h"
#include "platform/serialization/EditorEvent.h"

namespace game {

// A trigger area for the level designer: the player entering, staying in (every physics step) and
// leaving fire the three editor events.
class TriggerAnAction : public platform::Component {
 public:
  platform::EditorEvent actionEnter, actionStay, actionExit;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerLeave(platform::Collider& other) override;
};

}  // namespace game
