#include "game/player/Health.h"

#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(Health, "Health") {
  type.Field("maxHealth", &Health::maxHealth).Operation("TakeDamage", &Health::TakeDamage);
}

// Raising never meets an empty list: each event starts with a handler that does nothing.
Health::Health() {
  OnHealthChanged.Subscribe([](float) {});
  OnDead.Subscribe([] {});
}

void Health::OnEnable() {
  currentHealth_ = maxHealth;
}

void Health::TakeDamage(float amount) {
  currentHealth_ -= amount;
  OnHealthChanged.Raise(currentHealth_ / maxHealth);
  if (currentHealth_ <= 0) OnDead.Raise();
}

}  // namespace game
