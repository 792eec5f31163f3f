#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class Image;
}

namespace game {

class Health;

// A bar that follows the first Health on its object or its parents and glides to each new value.
class HealthBar : public platform::Component {
 public:
  static constexpr float kGlideTime = 0.2f;

  platform::Handle<platform::Image> foreGroundImage;

  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Health_OnHealthChanged(float amount);

 private:
  platform::Routine ChangePercentage(float amount);
  platform::Handle<Health> health_;
};

}  // namespace game
