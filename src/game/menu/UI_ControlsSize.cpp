/*
 * Records the children's layout once and places them by scaling that record; the first frame
 * reaches SetScale by way of GameSettings::Apply.
 */
#include "game/menu/UI_ControlsSize.h"

#include "game/menu/GameSettings.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Joystick.h"

namespace game {

REGISTER_COMPONENT(UI_ControlsSize, "UI_ControlsSize") {}

// The level's interface starts here: the player's shake and flash settings come with it.
void UI_ControlsSize::OnFirstFrame() {
  GameSettings::Apply(engine());
}

void UI_ControlsSize::TakeBase() {
  hasBase_ = true;
  for (const auto& child : object().children()) {
    Base b{child->handle(), child->localPosition().xy(), child->localScale(), 0};
    if (auto* j = child->GetComponent<platform::Joystick>()) b.joystickRadius = j->radius;
    base_.push_back(b);
  }
}

void UI_ControlsSize::SetScale(float s) {
  if (!hasBase_) TakeBase();
  scale_ = s;
  // Scaling starts from the record, so repeated calls do not add up: a child at x 100 goes to 125
  // at 1.25, then to 80 at 0.8, not back to 100.
  for (const Base& b : base_) {
    if (!b.object) continue;
    b.object->SetLocalPosition(b.position * s);
    b.object->SetLocalScale(b.scale * s);
    if (auto* j = b.object->GetComponent<platform::Joystick>()) j->radius = b.joystickRadius * s;
  }
}

}  // namespace game
