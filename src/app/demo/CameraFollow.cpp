#include "app/demo/CameraFollow.h"

#include <cmath>

#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace demo {

using platform::Vec2;
using platform::Vec3;

REGISTER_COMPONENT(CameraFollow, "CameraFollow") {
  type.Field("targetTag", &CameraFollow::targetTag)
      .Field("offset", &CameraFollow::offset)
      .Field("smoothing", &CameraFollow::smoothing)
      .Field("minPosition", &CameraFollow::minPosition)
      .Field("maxPosition", &CameraFollow::maxPosition);
}

void CameraFollow::OnFirstFrame() {
  if (platform::SceneObject* t = scene().FindWithTag(targetTag)) target_ = t->handle();
  if (target_) {
    Vec2 g = Goal();
    object().SetPosition(Vec3(g, object().position().z));
  }
}

// The target as drawn (between physics steps), or the hero would shake against the view.
Vec2 CameraFollow::Goal() const {
  Vec2 g = target_->DrawnPosition() + offset;
  return {platform::Clamp(g.x, minPosition.x, maxPosition.x), platform::Clamp(g.y, minPosition.y, maxPosition.y)};
}

// After the frame ticks moved the target; frame-rate independent easing.
// A target sent far out of bounds (the hero out of sight after a lost heart) is not followed there,
// so the camera waits where the hero fell rather than swinging away and back.
void CameraFollow::OnLateTick() {
  if (!target_) return;
  const Vec2 raw = target_->position().xy() + offset;
  if (raw.x < minPosition.x - kOutOfBounds || raw.x > maxPosition.x + kOutOfBounds ||
      raw.y < minPosition.y - kOutOfBounds || raw.y > maxPosition.y + kOutOfBounds)
    return;
  Vec3 p = object().position();
  Vec2 g = Goal();
  float k = 1 - std::exp(-smoothing * time().deltaTime);
  object().SetPosition(Vec3(p.x + (g.x - p.x) * k, p.y + (g.y - p.y) * k, p.z));
}

}  // namespace demo
