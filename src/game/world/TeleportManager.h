#pragma once

#include <array>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

// For levels laid out as a row of fixed camera screens: moves the camera to the next or previous
// screen, the player just past the teleporter used, and the respawn point to the player.
class TeleportManager : public platform::Component {
 public:
  static constexpr int kScreens = 14;
  static constexpr float kScreenWidth = 18;
  static constexpr float kCameraDepth = -10;
  static constexpr float kMoverInterval = 0.01f;  // shorter than a frame: runs every frame
  static constexpr float kMoverLifetime = 2;
  static constexpr float kCameraEasing = 13;  // share of the distance per second
  static constexpr float kPlayerOffset = 0.5f;

  // Set in content.
  platform::Handle<platform::SceneObject> myCamera, player, checkPoint;
  int index = 0;
  // Written by the teleporter being used.
  platform::Handle<platform::SceneObject> currentTeleporter;

  // Each returns false, changing nothing, when there is no screen that way.
  bool MoveForward();
  bool MoveBack();

  // The standing place of the camera on screen `index`.
  platform::Vec3 CameraPositionOf(int screen) const;
  const std::array<float, kScreens>& camPositions() const { return camPositionsX; }

 private:
  bool Move(int step);
  void EaseCamera();

  std::array<float, kScreens> camPositionsX{0, 18, 36, 54, 72, 90, 108, 126, 144, 162, 180, 198, 216, 234};
};

}  // namespace game
