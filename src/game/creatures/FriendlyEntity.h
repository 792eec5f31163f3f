#pragma once

#include "game/player/Carriable.h"
#include "game/player/IKillable.h"

namespace game {

// A harmless creature the hero may carry and throw. Thrown harder than 0.8 it is a weapon: whatever
// killable it hits dies, and so does it. Killing it is evil.
class FriendlyEntity : public Carriable, public IKillable {
 public:
  static constexpr float kLethalThrow = 0.8f;

  void OnDeath() override;
  void OnContactBegin(const platform::Contact& contact) override;
};

// Looks friendly and is carried and thrown like one, but killing it is good.
class ReverseFriendlyEntity : public Carriable, public IKillable {
 public:
  static constexpr float kLethalThrow = 0.8f;

  void OnDeath() override;
  void OnContactBegin(const platform::Contact& contact) override;
};

// A pet: carried and thrown, never dies of a throw; killing it is evil.
class Pet : public Carriable, public IKillable {
 public:
  void OnDeath() override;
};

}  // namespace game
