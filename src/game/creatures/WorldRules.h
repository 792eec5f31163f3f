#pragma once

#include "platform/scene/Component.h"

namespace game {

// An apple: collected when the player walks into its trigger area.
class AppleCollectable : public platform::Component {
 public:
  void OnTriggerEnter(platform::Collider& other) override;
};

// A hazard: kills the player on physical contact, and any killable that enters its trigger area.
class DeathPoint : public platform::Component {
 public:
  void OnContactBegin(const platform::Contact& contact) override;
  void OnTriggerEnter(platform::Collider& other) override;
};

// The lower kill zone of a level: the player always loses a heart there, even right after a respawn;
// anything else that falls in is removed without sound, effect or meter change.
class WorldDestroyer : public platform::Component {
 public:
  void OnTriggerEnter(platform::Collider& other) override;
};

// Removes its own object `destroyTime` seconds after its first frame (short-lived things).
class Destroyer : public platform::Component {
 public:
  float destroyTime = 1;
  void OnFirstFrame() override;
};

}  // namespace game
