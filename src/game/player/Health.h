#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

namespace game {

// Hit points of a character that survives several blows.
class Health : public platform::Component {
 public:
  Health();

  // Raised after every change with the new fraction left (may be negative).
  platform::Event<float> OnHealthChanged;
  // Raised after every change that leaves no health, not only the first.
  platform::Event<> OnDead;

  float maxHealth = 10;

  float GetHealth() const { return currentHealth_; }
  void TakeDamage(float amount);
  void OnEnable() override;

 private:
  float currentHealth_ = 10;
};

}  // namespace game
