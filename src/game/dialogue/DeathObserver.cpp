/*
 * Counts a timer down by frame time and, whenever it runs out, restarts it and looks at the
 * watched handle. An empty handle makes it report completion to the crusher, or warn once if the
 * scene has none.
 */
#include "game/dialogue/DeathObserver.h"

#include "game/dialogue/NPCController.h"
#include "game/world/Crusher.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(DeathObserver, "DeathObserver") {
  type.Field("killable", &DeathObserver::killable).Field("timer", &DeathObserver::timer);
}

void DeathObserver::OnFrameTick() {
  timer -= time().deltaTime;
  if (timer > 0) return;
  timer = kCheckInterval;
  if (killable) return;
  if (Crusher* crusher = scene().FindComponent<Crusher>()) {
    crusher->QuestCompleted();
  } else if (!warned_) {
    warned_ = true;
    platform::Log::Warning("DeathObserver on \"{}\": no crusher in the scene to complete", object().Path());
  }
}

}  // namespace game
