#pragma once

#include "platform/scene/Component.h"

namespace game {

// A trigger area on the border between two screens. Each time the player leaves it, on either side,
// the scene's TeleportManager moves everything one screen on in the teleporter's direction, and the
// direction flips.
class Teleporter : public platform::Component {
 public:
  enum class TeleporterStates { Forward = 0, Backward = 1 };

  TeleporterStates direction() const { return goesTo; }
  void OnTriggerLeave(platform::Collider& other) override;

 private:
  void RunTeleporter();
  TeleporterStates goesTo = TeleporterStates::Forward;
};

}  // namespace game
