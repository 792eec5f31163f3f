#pragma once

#include <functional>

#include "platform/scene/Component.h"

namespace game {

// TriggerAnAction for code: the player entering, staying in and leaving call these when set.
class TriggerZone : public platform::Component {
 public:
  std::function<void()> actionEnter, actionStay, actionExit;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerLeave(platform::Collider& other) override;
};

}  // namespace game
