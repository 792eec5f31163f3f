#pragma once

#include "game/player/IKillable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

// A house the player enters near its outer door and leaves near its inner door, by the prompts'
// buttons or the Enter key (E); the move happens under the general fade, while the screen is covered.
class HouseController : public platform::Component, public IKillable {
 public:
  static constexpr float kEnterDistance = 2.0f;
  static constexpr float kExitDistance = 1.5f;

  // Set in content.
  platform::Handle<platform::SceneObject> cameraObject, interiorDoor, exteriorDoor, interiorPoint,
      exteriorPoint;
  platform::Handle<platform::SceneObject> interactToEnter, interactToExit;

  void OnFirstFrame() override;
  void OnFrameTick() override;
  void OnDeath() override;

 private:
  void EnterHouse();
  void ExitHouse();
  void EnterHouseAfterFade();
  void ExitHouseAfterFade();
  void BindPrompt(platform::SceneObject* prompt, void (HouseController::*action)());

  platform::Handle<platform::SceneObject> playerTransform;
};

}  // namespace game
