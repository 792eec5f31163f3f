#pragma once

#include "platform/animation/AnimationStateHook.h"
#include "platform/scene/Component.h"

namespace game {

// On the slime boss's landing state: once the landing is over the boss rests for its next jump.
class BossDrops : public platform::Component, public platform::AnimationStateHook {
 public:
  void StateLeft(platform::SceneObject& controllerObject) override;
};

}  // namespace game
