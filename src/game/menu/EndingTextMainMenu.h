#pragma once

#include <string>

#include "platform/render/SpriteRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class Image;
}

namespace game {

// One ending's entry in the main menu: green, with its picture, once that ending has been reached.
class EndingTextMainMenu : public platform::Component {
 public:
  std::string myKey;  // "Good", "Bad" or "Animal"
  platform::SpriteRef unlockedSprite;
  platform::Handle<platform::Image> image;
  int unlocked = 0;

  void OnFirstFrame() override;
};

}  // namespace game
