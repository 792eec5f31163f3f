#include "game/world/Teleporter.h"

#include "game/world/TeleportManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(Teleporter, "Teleporter") {}

void Teleporter::OnTriggerLeave(platform::Collider& other) {
  if (other.object().tag() == "Player") RunTeleporter();
}

// A refused teleport (no screen that way) leaves the direction as it was, so the teleporter still
// agrees with the screen the camera is on.
void Teleporter::RunTeleporter() {
  auto* manager = scene().FindComponent<TeleportManager>();
  if (!manager) {
    platform::Log::Error("Teleporter \"{}\": the scene has no TeleportManager", object().Path());
    return;
  }
  manager->currentTeleporter = object().handle();
  if (goesTo == TeleporterStates::Backward) {
    if (manager->MoveBack()) goesTo = TeleporterStates::Forward;
  } else {
    if (manager->MoveForward()) goesTo = TeleporterStates::Backward;
  }
}

}  // namespace game
