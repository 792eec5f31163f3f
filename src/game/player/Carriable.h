#pragma once

#include "platform/scene/Component.h"

namespace game {

// The base of everything the player can pick up and throw.
class Carriable : public platform::Component {
 public:
  float force = 1500;
};

}  // namespace game
