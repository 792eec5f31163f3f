#include "app/demo/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace demo {

using platform::Vec2;
using platform::Vec3;

REGISTER_COMPONENT(CameraFollow, "CameraFollow") {
  type.Field("targetTag", &CameraFollow::targetTag)
      .Field("offset", &CameraFollow::offset)
      .Field("smoothing", &CameraFollow::smoothing)
      .Field("minPosition", &CameraFollow::minPosition)
      .Field("maxPosition", &CameraFollow::maxPosition)
      .Field("lookAhead", &CameraFollow::lookAhead)
      .Field("leadSmoothing", &CameraFollow::leadSmoothing)
      .Field("margin", &CameraFollow::margin)
      .State("lead", [](const CameraFollow& c) { return platform::json(c.lead()); });
}

void CameraFollow::OnFirstFrame() {
  if (platform::SceneObject* t = scene().FindWithTag(targetTag)) target_ = t->handle();
  if (target_) {
    lead_ = Facing() * lookAhead;
    standY_ = target_->DrawnPosition().y;
    Vec2 g = Goal();
    object().SetPosition(Vec3(g, object().position().z));
  }
}

float CameraFollow::Facing() const {
  const float sx = target_->localScale().x;
  return sx < 0 ? -1.0f : sx > 0 ? 1.0f : 0.0f;
}

// The target as drawn (between physics steps), or the hero would shake against the view.
Vec2 CameraFollow::Goal() const {
  Vec2 g{target_->DrawnPosition().x + lead_, standY_};
  g += offset;
  return {platform::Clamp(g.x, minPosition.x, maxPosition.x),
          platform::Clamp(g.y, minPosition.y, maxPosition.y)};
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
  const float dt = time().deltaTime;
  const float y = target_->DrawnPosition().y;
  const auto* hero = target_->GetComponent<game::PlayerController>();
  // A hero held still (a conversation, a scripted scene) is framed in the middle.
  const float wanted = hero && hero->stopMoving ? 0.0f : Facing() * lookAhead;
  lead_ += (wanted - lead_) * (1 - std::exp(-leadSmoothing * dt));
  if (!hero || hero->grounded() || hero->stopMoving) standY_ = y;
  Vec3 p = object().position();
  Vec2 g = Goal();
  float k = 1 - std::exp(-smoothing * dt);
  float ny = p.y + (g.y - p.y) * k;
  // Never let the hero past the margins, falling or rising: there the view keeps up at once.
  const platform::Camera* cam = object().GetComponent<platform::Camera>();
  const float half = cam ? cam->orthographicSize : 5.0625f;
  if (y < ny - half + margin)
    ny = y + half - margin;
  else if (y + kTargetHeight > ny + half - margin)
    ny = y + kTargetHeight - half + margin;
  ny = platform::Clamp(ny, minPosition.y, maxPosition.y);
  object().SetPosition(Vec3(p.x + (g.x - p.x) * k, ny, p.z));
}

}  // namespace demo
