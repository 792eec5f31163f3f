#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/SpriteRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class Image;
}

namespace game {

// One ending's entry in the main menu: its name green, with its picture, once that ending has been
// reached.
class EndingTextMainMenu : public platform::Component {
 public:
  std::string myKey;  // "Good", "Bad" or "Animal"
  platform::SpriteRef unlockedSprite;
  // A leaf green dark enough to read on the menu's cream card.
  platform::Color unlockedColor{0.16f, 0.48f, 0.2f, 1};
  platform::Handle<platform::Image> image;
  int unlocked = 0;

  void OnFirstFrame() override;
};

}  // namespace game
