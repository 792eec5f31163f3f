#pragma once

#include "platform/animation/AnimationStateHook.h"
#include "platform/scene/Component.h"

namespace game {

// On the slime boss's hanging state: holds the boss still over a randomly chosen drop point, lights
// that point's marker and lets the boss fall a few seconds later.
class BossFlies : public platform::Component, public platform::AnimationStateHook {
 public:
  void StateEntered(platform::SceneObject& controllerObject) override;
};

}  // namespace game
