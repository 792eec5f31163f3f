#pragma once

#include "platform/scene/Component.h"

namespace game {

// On the very first start, takes the language of the texts from the device's language; again later
// when the stored language is none of the game's.
class SetDefaultLanguage : public platform::Component {
 public:
  void OnCreate() override;

 private:
  void SetLanguageForTheFirstTime();
};

}  // namespace game
