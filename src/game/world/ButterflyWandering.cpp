/*
 * Picks a way point at random on a repeating schedule, while the physics tick eases the object
 * towards the last one picked.
 */
#include "game/world/ButterflyWandering.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

using platform::Vec2;
using platform::Vec3;

REGISTER_COMPONENT(ButterflyWandering, "ButterflyWandering") {
  type.Field("wayPoints", &ButterflyWandering::wayPoints)
      .Field("speed", &ButterflyWandering::speed)
      .Operation("ChoosePoint", &ButterflyWandering::ChoosePoint);
}

void ButterflyWandering::OnFirstFrame() {
  // Drawn once, so a butterfly keeps one rhythm, between 1 and 2 s.
  choiceInterval_ = random().Range(kChoiceIntervalMin, kChoiceIntervalMax);
  CallOperationRepeating("ChoosePoint", kFirstChoiceDelay, choiceInterval_);
}

void ButterflyWandering::ChoosePoint() {
  // An empty list is a content mistake; the butterfly then hovers where it is.
  if (wayPoints.empty()) return;
  goesTo_ = wayPoints[static_cast<size_t>(random().Range(0, static_cast<int>(wayPoints.size())))];
}

void ButterflyWandering::OnPhysicsTick() {
  platform::SceneObject* target = goesTo_.get();
  if (!target) return;
  // At speed 0.25 and a 0.02 s step, t is 0.005: half a percent of the remaining way, so it slows
  // as it nears. The clamp keeps it from overshooting.
  const float t = std::clamp(speed * time().fixedDeltaTime, 0.0f, 1.0f);
  const Vec2 from = object().position().xy();
  const Vec2 to = target->position().xy();
  object().SetPosition(Vec3(from + (to - from) * t, 0));
}

}  // namespace game
