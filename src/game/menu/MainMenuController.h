#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class Button;
class Slider;
}  // namespace platform

namespace game {

class UI_Selector;
class EndingTextMainMenu;

// Runs the main menu: continue, new game, the settings (selectors applied together by one button,
// volume sliders that act at once) and the marks of the endings reached.
class MainMenuController : public platform::Component {
 public:
  static constexpr float kLoadDelay = 0.7f;    // continue and new game: the fade covers the screen
  static constexpr float kReloadDelay = 0.2f;  // apply: the menu comes back in the new language

  platform::Handle<platform::SceneObject> sceneFade;
  platform::Handle<platform::Button> continueButton;
  platform::Handle<platform::Button> newGameButton;
  platform::Handle<platform::Button> applySettingsButton;
  platform::Handle<UI_Selector> graphicsSelector;
  platform::Handle<UI_Selector> throwSpeedSelector;
  platform::Handle<UI_Selector> languageSelector;
  platform::Handle<EndingTextMainMenu> good;
  platform::Handle<EndingTextMainMenu> bad;
  platform::Handle<EndingTextMainMenu> animal;
  platform::Handle<platform::Slider> soundSlider;
  platform::Handle<platform::Slider> musicSlider;
  int graphicsIndex = 1;
  int throwSpeedIndex = 1;
  int languageIndex = 0;
  bool canContinue = false;

  // Our own settings, applied with the others; the settings panel that Escape closes; the quit
  // button, shown on desktop builds only.
  platform::Handle<UI_Selector> shakeSelector;
  platform::Handle<UI_Selector> flashesSelector;
  platform::Handle<UI_Selector> controlsSelector;
  platform::Handle<platform::SceneObject> settingsPanel;
  platform::Handle<platform::Button> quitButton;

  void PlayButtonSFX();
  void OpenSettings();
  void CloseSettings();
  void Quit();

  void ContinueLevel();
  void StartNewGame();
  void ApplySettings();
  void MusicSliderChanged(float amount);
  void SoundSliderChanged(float amount);

  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  void SetVolume();
  void LoadAfter(std::string scene, float delay);
};

}  // namespace game
