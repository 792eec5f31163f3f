#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

// Fills the text label of its own object with the text of `key` when its scene starts.
class LocalisedText : public platform::Component {
 public:
  std::string key;
  void OnFirstFrame() override;
};

}  // namespace game
