/*
 * Keeps the blade's state in step with its animation: the state has no timer of its own and
 * changes when Wait or Ready is called by its registered name.
 */
#include "game/world/Guillotine.h"

#include "platform/animation/AnimationController.h"
#include "platform/scene/SceneObject.h"

namespace game {

REGISTER_COMPONENT(Guillotine, "Guillotine") {
  type.Field("guillotineState", &Guillotine::guillotineState)
      .Field("speed", &Guillotine::speed)
      .Operation("Wait", &Guillotine::Wait)
      .Operation("Ready", &Guillotine::Ready);
}

void Guillotine::OnFirstFrame() {
  if (auto* a = object().GetComponent<platform::AnimationController>()) {
    myAnimator = a->handle<platform::AnimationController>();
    // Set once here, so a later change to speed does not reach the controller.
    a->SetPlaybackSpeed(speed);
  }
}

void Guillotine::Wait() {
  guillotineState = GuillotineState::Waiting;
}
void Guillotine::Ready() {
  guillotineState = GuillotineState::Ready;
}

}  // namespace game
