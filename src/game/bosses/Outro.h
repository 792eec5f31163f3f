#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

class Fade;

// The outro of an ending: records the ending as reached, brings the picture up from black, shows the
// outro text and then the ending text, and returns to the main menu. Everything runs on timers.
class Outro : public platform::Component {
 public:
  static constexpr float kFadeUpTime = 2.0f;
  static constexpr float kOutroTextTime = 3.0f;
  static constexpr float kEndingTextTime = 17.0f;
  static constexpr float kMenuTime = 21.0f;
  // The ending scene whose outro also marks the animal-lover ending as reached.
  static constexpr const char* kAnimalLoverScene = "Animal Lover Ending";

  bool isBadEnding = false;
  platform::Handle<Fade> fade;
  platform::Handle<platform::SceneObject> outroText;
  platform::Handle<platform::SceneObject> endingText;
  // Optional: shown in place of endingText when the outro follows the animal-lover ending, which
  // shares this outro with the good ending.
  platform::Handle<platform::SceneObject> animalLoverEndingText;

  void OnFirstFrame() override;
};

}  // namespace game
