/*
 * Moves the player between a house's outside and inside and switches the interior camera to match.
 * Each frame compares the player's distance to both doors, shows or hides the prompts and reads
 * the Enter action; a prompt's button leads to the same methods as the key. Entering and leaving
 * ask the level's UIManager for a fade and do the actual move in its callback, or at once when
 * there is no UIManager.
 */
#include "game/world/HouseController.h"

#include "game/core/LevelContext.h"
#include "game/core/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"

namespace game {

using platform::Vec2;

REGISTER_COMPONENT(HouseController, "HouseController") {
  type.Field("cameraObject", &HouseController::cameraObject)
      .Field("interiorDoor", &HouseController::interiorDoor)
      .Field("exteriorDoor", &HouseController::exteriorDoor)
      .Field("interiorPoint", &HouseController::interiorPoint)
      .Field("exteriorPoint", &HouseController::exteriorPoint)
      .Field("interactToEnter", &HouseController::interactToEnter)
      .Field("interactToExit", &HouseController::interactToExit)
      .Operation("OnDeath", &HouseController::OnDeath);
}

void HouseController::OnFirstFrame() {
  if (platform::SceneObject* p = scene().FindWithTag("Player"))
    playerTransform = p->handle();
  else
    platform::Log::Warning("HouseController \"{}\": no object tagged \"Player\"", object().Path());
  // Bound once, on the first frame: BindPrompt adds a listener on each call, so binding again
  // would start the action twice per click.
  BindPrompt(interactToEnter.get(), &HouseController::EnterHouse);
  BindPrompt(interactToExit.get(), &HouseController::ExitHouse);
}

// The prompts start hidden, so their buttons are looked for among inactive objects too.
void HouseController::BindPrompt(platform::SceneObject* prompt, void (HouseController::*action)()) {
  if (!prompt) return;
  auto* button = prompt->GetComponentInChildren<platform::Button>(true);
  if (!button) {
    platform::Log::Warning("HouseController \"{}\": prompt \"{}\" has no button", object().Path(),
                           prompt->Path());
    return;
  }
  // The button may outlive this house, so the listener holds a handle and does nothing once the
  // house is gone.
  auto self = handle<HouseController>();
  button->onClick.AddListener([self, action] {
    if (self) ((*self).*action)();
  });
}

void HouseController::OnFrameTick() {
  // Without a player the whole tick is skipped, and the prompts stay as they were.
  if (!playerTransform) return;
  auto* input = engine().Service<platform::Input>();
  const bool ePressed = input && input->ActionPressed(platform::Action::Enter);
  // Read once, before either door is handled. Without a fade EnterHouse moves the player
  // immediately, and testing the inner door against the new position could let the same key press
  // send the player straight back out.
  const Vec2 at = playerTransform->position().xy();
  auto near = [&](const platform::Handle<platform::SceneObject>& door, float distance) {
    // An unset door counts as far away, so its prompt is kept hidden. The limit itself is outside:
    // at exactly 2.0 from the outer door the player cannot enter.
    return door && Vec2::Distance(at, door->position().xy()) < distance;
  };
  if (near(exteriorDoor, kEnterDistance)) {
    if (ePressed) EnterHouse();
    if (interactToEnter) interactToEnter->SetActive(true);
  } else if (interactToEnter) {
    interactToEnter->SetActive(false);
  }
  if (near(interiorDoor, kExitDistance)) {
    if (ePressed) ExitHouse();
    if (interactToExit) interactToExit->SetActive(true);
  } else if (interactToExit) {
    interactToExit->SetActive(false);
  }
}

// Pressed again while a fade runs, another fade starts with the same outcome.
void HouseController::EnterHouse() {
  if (!Level(*this).hud()) {
    platform::Log::Warning("HouseController: no UIManager to fade; the player is moved at once");
    EnterHouseAfterFade();
    return;
  }
  // The fade ends later, when this house may no longer exist, hence the handle in the callback.
  auto self = handle<HouseController>();
  Level(*this).hud()->FadeIn([self] {
    if (self) self->EnterHouseAfterFade();
  });
}

void HouseController::ExitHouse() {
  if (!Level(*this).hud()) {
    platform::Log::Warning("HouseController: no UIManager to fade; the player is moved at once");
    ExitHouseAfterFade();
    return;
  }
  auto self = handle<HouseController>();
  Level(*this).hud()->FadeIn([self] {
    if (self) self->ExitHouseAfterFade();
  });
}

void HouseController::EnterHouseAfterFade() {
  // The camera switch and the move are separate: if one lacks its object, the other still happens.
  if (cameraObject) cameraObject->SetActive(true);
  if (playerTransform && interiorPoint) playerTransform->SetPosition(interiorPoint->position());
}

void HouseController::ExitHouseAfterFade() {
  if (cameraObject) cameraObject->SetActive(false);
  if (playerTransform && exteriorPoint) playerTransform->SetPosition(exteriorPoint->position());
}

// A lethal blow that reaches a house's collider (a sword, a thrown object, a projectile) does
// nothing: houses cannot be destroyed.
void HouseController::OnDeath() {}

}  // namespace game
