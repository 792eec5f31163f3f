/*
 * Steps the level one screen forward or back. A move first checks the range and updates the index,
 * then starts a timed loop that eases the camera, and finally places the player and the
 * checkpoint. The loop reads the index on each run, so a move made during an earlier one redirects
 * the camera.
 */
#include "game/world/TeleportManager.h"

#include <algorithm>

#include "game/core/FuncTimer.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

using platform::Vec3;

REGISTER_COMPONENT(TeleportManager, "TeleportManager") {
  type.Field("myCamera", &TeleportManager::myCamera)
      .Field("player", &TeleportManager::player)
      .Field("checkPoint", &TeleportManager::checkPoint)
      .Field("index", &TeleportManager::index);
}

bool TeleportManager::MoveForward() {
  return Move(+1);
}
bool TeleportManager::MoveBack() {
  return Move(-1);
}

Vec3 TeleportManager::CameraPositionOf(int screen) const {
  // Clamping keeps the lookup inside the table for any index: 4 gives x = 72, and 20 gives the
  // last screen, x = 234.
  return Vec3(camPositionsX[static_cast<size_t>(std::clamp(screen, 0, kScreens - 1))], 0, kCameraDepth);
}

bool TeleportManager::Move(int step) {
  const int next = index + step;
  if (next < 0 || next >= kScreens) {
    platform::Log::Error(
        "TeleportManager \"{}\": no screen {} beyond screen {} (screens 0 to {}); teleport refused",
        object().Path(), next, index, kScreens - 1);
    return false;
  }
  index = next;

  // Every frame for two seconds the camera closes a share of the distance to the current screen; two
  // loops at once both aim at the same screen.
  auto self = handle<TeleportManager>();
  FuncTimer::CreateTimedLoop(
      scene(),
      [self] {
        if (self) self->EaseCamera();
      },
      kMoverInterval, kMoverLifetime);

  if (player) {
    // The teleporter must be set before the move. With one at x = 63, going forward puts the
    // player at 63.5 and going back at 62.5.
    const float x =
        currentTeleporter ? currentTeleporter->position().x + step * kPlayerOffset : player->position().x;
    if (!currentTeleporter)
      platform::Log::Warning("TeleportManager: no teleporter in use; the player stays where it is");
    player->SetPosition(Vec3(x, player->position().y, 0));
    if (checkPoint) checkPoint->SetPosition(player->position());
  }
  return true;
}

void TeleportManager::EaseCamera() {
  if (!myCamera) return;
  // At 60 frames a second the share is about 0.22 per frame. Frames longer than 1/13 second would
  // give more than 1 and overshoot the screen, so the share is capped.
  const float t = std::clamp(kCameraEasing * time().deltaTime, 0.0f, 1.0f);
  const Vec3 from = myCamera->position();
  const Vec3 to = CameraPositionOf(index);
  myCamera->SetPosition(from + (to - from) * t);
}

}  // namespace game
