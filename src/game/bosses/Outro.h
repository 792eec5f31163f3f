#pragma once

#include "platform/render/SpriteRef.h"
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

  // Optional pictures of the ending, all shown with the scene:
  // the companions of the animal-lover ending, shown only after it, as many as the pets found
  // (its children in order);
  platform::Handle<platform::SceneObject> pets;
  // the journey recalled, shown with the outro text: children "Land 1" to "Land 6" (images, a sun
  // or a moon by each land's verdict; the sixth is the ending's side) and the counts of each, the
  // labels "Sun Count" and "Moon Count";
  platform::Handle<platform::SceneObject> journey;
  platform::SpriteRef sunIcon, moonIcon;
  // and the credits, which roll up the screen from the outro text's time until the ending text's.
  platform::Handle<platform::SceneObject> credits;
  float creditsTravel = 2400;  // reference units the credits move up in that time

  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  void ShowJourney();
  float creditsStart_ = -1;  // the credits' local height when they began to roll
  float elapsed_ = 0;
};

}  // namespace game
