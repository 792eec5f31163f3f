#pragma once

#include "platform/scene/Component.h"

namespace game {

// Records the scene it is in as the level the main menu continues from.
class SaveLevel : public platform::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace game
