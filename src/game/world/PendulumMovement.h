#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

// Swings its child named "Head" about the head's own origin: four one-second phases a cycle. The step
// is an angle per physics tick, so the swing's width depends on the physics step.
class PendulumMovement : public platform::Component {
 public:
  static constexpr float kPhaseLength = 1;  // seconds

  float speed = 1;  // the largest step, degrees per physics tick

  void OnFirstFrame() override;
  void OnPhysicsTick() override;

  float timer() const { return timer_; }
  int phase() const { return phase_; }
  platform::SceneObject* head() const { return head_.get(); }

 private:
  platform::Handle<platform::SceneObject> head_;
  float timer_ = 0;
  int phase_ = 0;
};

}  // namespace game
