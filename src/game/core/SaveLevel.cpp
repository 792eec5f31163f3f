/*
 * On its first frame, passes the active scene's name to Progress, so entering a scene stores it.
 */
#include "game/core/SaveLevel.h"

#include "game/core/Progress.h"
#include "platform/core/Engine.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(SaveLevel, "SaveLevel") {}

void SaveLevel::OnFirstFrame() {
  engine().Get<Progress>().SaveLevel(engine().activeSceneName());
}

}  // namespace game
