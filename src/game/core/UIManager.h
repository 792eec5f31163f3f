#pragma once

#include <functional>
#include <string>

#include "platform/render/SpriteRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class Image;
class TextLabel;
class Button;
}  // namespace platform

namespace game {

class Fade;
class DialogueController;

// The level's overlay: fades, the information line, the grab/throw icon and throw bar, the pause
// panel and its buttons, and the dialogue box the dialogues use.
class UIManager : public platform::Component {
 public:
  static constexpr float kLevelStartFadeTime = 1.0f;
  static constexpr float kInfoTextTime = 2.0f;

  platform::Handle<platform::SceneObject> dialogueBox;
  // The controller on `dialogueBox`; found there when content leaves it unset.
  platform::Handle<DialogueController> dialogueController;
  platform::Handle<Fade> fade;
  platform::Handle<platform::SceneObject> goodEvilCounterArea;
  platform::Handle<platform::SceneObject> levelStartFade;
  platform::Handle<platform::SceneObject> levelEndFade;
  platform::Handle<platform::SceneObject> throwBarImageGO;
  platform::Handle<platform::Image> throwBarImage;
  platform::Handle<platform::Image> buttonThrowImage;
  platform::SpriteRef grabSprite;
  platform::SpriteRef throwSprite;
  platform::Handle<platform::SceneObject> pausePanel;
  platform::Handle<platform::Button> closeButton, restartLevelButton, settingsButton, mainMenuButton;
  platform::Handle<platform::TextLabel> screenInfoText;

  void LevelStartFade();
  void LevelEndFade();
  void ShowScreenInfoText(const std::string& key);
  void FadeIn();
  void FadeOut();
  void FadeIn(std::function<void()> callback);
  void FadeOut(std::function<void()> callback);
  void FadeInOut(std::function<void()> callback);
  void GrabSpriteOn();
  void ThrowSpriteOn();
  void ActivateThrowBar(bool b);
  void PlayButtonSound();

  // The pause panel's buttons (bound on the first frame).
  void ClosePausePanel();
  void RestartLevel();
  void SettingsPanel();
  void MainMenu();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  float patternScale() const { return patternScale_; }

 private:
  void ShowFade();
  float patternScale_ = 1;
};

// Holds the death panel shown when the player has no hearts left.
class PlayerNoHeart : public platform::Component {
 public:
  void DeathPanelState(bool b);
  void OnFirstFrame() override;

 private:
  platform::Handle<platform::SceneObject> deathPanel_;
};

// A button that reloads the level.
class UI_RestartLevel : public platform::Component {
 public:
  void OnFirstFrame() override;

 private:
  platform::Handle<platform::Button> button_;
};

}  // namespace game
