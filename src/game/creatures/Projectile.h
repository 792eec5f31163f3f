#pragma once

#include "platform/scene/Component.h"

namespace game {

// Flies straight along its own x axis, moved by position; deals a lethal blow to the first thing it
// touches and ends there, or at the end of its lifetime, leaving its effect. Needs a physics body
// that reports contacts while it is moved by position (dynamic, no gravity).
class Projectile : public platform::Component {
 public:
  // Set by the shooter right after cloning, before the projectile's first frame.
  float speed = 0;     // units per second
  float lifetime = 0;  // seconds from the first frame

  void OnFirstFrame() override;
  void OnLateTick() override;
  void OnContactBegin(const platform::Contact& contact) override;

 private:
  void DestroySelf();
  bool ended_ = false;
};

}  // namespace game
