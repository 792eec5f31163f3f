/*
 * Stores the active scene's name once, on the component's first frame, so entering a level is
 * enough to move the continue point.
 */
#include "game/core/SaveLevel.h"

#include "game/core/SaveSystem.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace game {

REGISTER_COMPONENT(SaveLevel, "SaveLevel") {}

void SaveLevel::OnFirstFrame() { SaveSystem::SaveLevel(engine().activeSceneName()); }

}  // namespace game
