#include "game/player/HealthBar.h"

#include "game/player/Health.h"
#include "platform/core/Engine.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Image.h"

namespace game {

REGISTER_COMPONENT(HealthBar, "HealthBar") {
  type.Field("foreGroundImage", &HealthBar::foreGroundImage);
}

void HealthBar::OnCreate() {
  if (Health* h = object().GetComponentInParent<Health>()) {
    health_ = h->handle<Health>();
    h->OnHealthChanged.Subscribe(this, &HealthBar::Health_OnHealthChanged);
  }
}

// Once disabled the bar no longer follows its Health, even when enabled again.
void HealthBar::OnDisable() {
  if (health_) health_->OnHealthChanged.Unsubscribe(this, &HealthBar::Health_OnHealthChanged);
}

// A bar removed while disabled never had OnDisable; its handler must not outlive it.
void HealthBar::OnDestroy() {
  if (health_) health_->OnHealthChanged.Unsubscribe(this, &HealthBar::Health_OnHealthChanged);
}

void HealthBar::Health_OnHealthChanged(float amount) {
  if (object().activeInScene()) StartRoutine(ChangePercentage(amount));
}

// Several glides may run side by side; the last one started finishes last and leaves its value.
platform::Routine HealthBar::ChangePercentage(float amount) {
  if (!foreGroundImage) co_return;
  const float start = foreGroundImage->fillAmount;
  float elapsed = 0;
  while (elapsed < kGlideTime) {
    elapsed += time().deltaTime;
    if (foreGroundImage)
      foreGroundImage->SetFill(platform::Lerp(start, amount, std::min(elapsed / kGlideTime, 1.0f)));
    co_await platform::WaitFrame();
  }
  if (foreGroundImage) foreGroundImage->SetFill(amount);
}

}  // namespace game
