#pragma once

#include "game/world/EntityMovement.h"

namespace game {

// A hopping creature whose hops raise no dust.
class FrogMovement : public EntityMovement {
 public:
  void OnFirstFrame() override;

 protected:
  void Jump() override;

 private:
  platform::Handle<platform::AnimationController> animator_;
};

}  // namespace game
