/*
 * On entering the state, freezes the boss, moves it to one of three spawn points, calls the
 * matching BossDroped method on SlimeBoss and starts a timer that hands the body back to physics.
 */
#include "game/bosses/BossFlies.h"

#include "game/bosses/SlimeBoss.h"
#include "game/core/FuncTimer.h"
#include "platform/core/Random.h"
#include "platform/physics/Body.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(BossFlies, "BossFlies") {}

void BossFlies::StateEntered(platform::SceneObject& controllerObject) {
  auto* body = controllerObject.GetComponent<platform::Body>();
  auto* boss = controllerObject.GetComponent<SlimeBoss>();
  if (!body || !boss) return;
  body->SetVelocity({0, 0});
  // Kinematic, so that gravity does not pull the boss down while it hangs.
  body->SetKinematic(true);

  auto placeAt = [&](const platform::Handle<platform::SceneObject>& point) {
    // A point missing from the scene leaves the boss where it is; the rest of the drop goes on.
    if (point) controllerObject.SetPosition(point->position().xy());
  };
  switch (random().Range(0, 3)) {
    case 2:
      placeAt(boss->spawnPointMiddle);
      boss->BossDropedMid();
      break;
    case 1:
      placeAt(boss->spawnPointRight);
      boss->BossDropedRight();
      break;
    // A roll of 0 lands here, the left point.
    default:
      placeAt(boss->spawnPointLeft);
      boss->BossDropedLeft();
      break;
  }
  boss->isFalling = true;

  // The boss may burst while it hangs; the release then finds no body and does nothing.
  FuncTimer::Create(
      scene(),
      [b = body->handle<platform::Body>()] {
        if (b) b->SetKinematic(false);
      },
      SlimeBoss::kHangTime);
}

}  // namespace game
