/*
 * Wires up the main menu on its first frame and turns its buttons into stored settings and scene
 * changes. Continue, new game and apply all end in LoadAfter, which keeps the present scene
 * running for a short delay before the next one loads. ApplySettings stores what the selectors
 * show and reloads the menu, whose first frame then puts the settings into effect. StartNewGame
 * has to read everything it means to keep before it wipes the preferences.
 */
#include "game/menu/MainMenuController.h"

#include "game/audio/AudioManager.h"
#include "game/core/FuncTimer.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "game/dialogue/Language.h"
#include "game/menu/EndingTextMainMenu.h"
#include "game/menu/GameSettings.h"
#include "game/menu/UI_Selector.h"
#include "game/menu/VolumeSliders.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::Log;

// The operations are reachable by their registered names. Continue, new game and apply are not
// among them; OnFirstFrame attaches those to their buttons.
REGISTER_COMPONENT(MainMenuController, "MainMenuController") {
  type.Field("sceneFade", &MainMenuController::sceneFade)
      .Field("continueButton", &MainMenuController::continueButton)
      .Field("newGameButton", &MainMenuController::newGameButton)
      .Field("applySettingsButton", &MainMenuController::applySettingsButton)
      .Field("graphicsSelector", &MainMenuController::graphicsSelector)
      .Field("throwSpeedSelector", &MainMenuController::throwSpeedSelector)
      .Field("languageSelector", &MainMenuController::languageSelector)
      .Field("good", &MainMenuController::good)
      .Field("bad", &MainMenuController::bad)
      .Field("animal", &MainMenuController::animal)
      .Field("soundSlider", &MainMenuController::soundSlider)
      .Field("musicSlider", &MainMenuController::musicSlider)
      .Field("shakeSelector", &MainMenuController::shakeSelector)
      .Field("flashesSelector", &MainMenuController::flashesSelector)
      .Field("controlsSelector", &MainMenuController::controlsSelector)
      .Field("settingsPanel", &MainMenuController::settingsPanel)
      .Field("quitButton", &MainMenuController::quitButton)
      .Operation("PlayButtonSFX", &MainMenuController::PlayButtonSFX)
      .Operation("OpenSettings", &MainMenuController::OpenSettings)
      .Operation("CloseSettings", &MainMenuController::CloseSettings)
      .Operation("Quit", &MainMenuController::Quit);
}

namespace {

// Stays silent when the level has no audio manager, so callers need no check of their own.
void Play(const platform::Component& who, const char* sound) {
  if (AudioManager* audio = Level(who).audio()) audio->Play(sound);
}

// The main camera: the active one with the highest priority, as drawing picks it.
platform::PostProcessingLayer* MainPostLayer(platform::Scene& scene) {
  platform::Camera* camera = platform::Camera::Main(scene);
  return camera ? camera->object().GetComponent<platform::PostProcessingLayer>() : nullptr;
}

}  // namespace

void MainMenuController::OnFirstFrame() {
  if (AudioManager* audio = Level(*this).audio()) {
    audio->Play("nature");
    audio->PlayMusic("main_menu");
  }
  SetVolume();
  // Post-processing is on for graphics position 1 alone. It is set here and not in ApplySettings,
  // so a changed choice shows once the menu has reloaded.
  if (platform::PostProcessingLayer* layer = MainPostLayer(scene()))
    layer->SetOn(engine().Get<Progress>().GetGraphics() == 1);
  else
    Log::Message("Post Layer is null");
  // LoadLevel gives the scene to continue with, or "Error" when there is none to offer.
  const std::string saved = engine().Get<Progress>().LoadLevel();
  Log::Message("{}", saved);
  Log::Message("{}", engine().Get<Progress>().GetSum());
  if (continueButton) {
    continueButton->SetInteractable(saved != "Error");
    if (saved != "Error") canContinue = true;
  }
  auto self = handle<MainMenuController>();
  // Skips a button that is not assigned. The listener holds a handle to the menu and tests it at
  // each click, so a click after the menu is gone does nothing.
  auto bind = [self](platform::Handle<platform::Button>& b, void (MainMenuController::*op)()) {
    if (b)
      b->onClick.AddListener([self, op] {
        if (self) ((*self).*op)();
      });
  };
  bind(continueButton, &MainMenuController::ContinueLevel);
  bind(newGameButton, &MainMenuController::StartNewGame);
  bind(applySettingsButton, &MainMenuController::ApplySettings);

  // The menu applies the shake, flash and control settings itself, so they hold here without a
  // UI_ControlsSize in the scene.
  GameSettings::Apply(engine());
  if (quitButton) {
    quitButton->object().SetActive(GameSettings::IsDesktop());
    bind(quitButton, &MainMenuController::Quit);
  }
}

// Escape (or the pad's Start) backs out of the settings panel.
void MainMenuController::OnFrameTick() {
  auto* input = engine().Service<platform::Input>();
  // The test for an open panel comes first because CloseSettings plays the button sound; without
  // it, each press of Pause would click even with the panel closed.
  if (input && settingsPanel && settingsPanel->activeSelf() && input->ActionPressed(platform::Action::Pause))
    CloseSettings();
}

void MainMenuController::SetVolume() {
  volume::Bind(*this, musicSlider.get(), soundSlider.get());
}

// The value is on its way to disk as the slider moves.
void MainMenuController::MusicSliderChanged(float amount) {
  volume::SetMusic(engine(), amount, VolumeWrite::InBackground);
}
void MainMenuController::SoundSliderChanged(float amount) {
  volume::SetSound(engine(), amount, VolumeWrite::InBackground);
}

void MainMenuController::PlayButtonSFX() {
  Play(*this, "button");
}

void MainMenuController::OpenSettings() {
  Play(*this, "button");
  if (settingsPanel) settingsPanel->SetActive(true);
}

void MainMenuController::CloseSettings() {
  Play(*this, "button");
  if (settingsPanel) settingsPanel->SetActive(false);
}

void MainMenuController::Quit() {
  Play(*this, "button");
  // Saved before the quit is requested, so that storing the preferences does not hang on what
  // happens during shutdown.
  engine().Get<platform::Preferences>().Save();
  engine().Quit();
}

// The timer keeps its own copy of the name, so a temporary string such as the one ContinueLevel
// passes is still valid when it fires. It captures the engine and not the menu, as the load needs
// nothing from this component.
void MainMenuController::LoadAfter(std::string sceneName, float delay) {
  platform::Engine* e = &engine();
  FuncTimer::Create(
      scene(), [e, sceneName] { e->LoadScene(sceneName); }, delay);
}

void MainMenuController::ApplySettings() {
  Play(*this, "button");
  // A selector whose panel never opened still holds its constructed position: take the stored one,
  // so that applying never changes what the player did not touch.
  for (UI_Selector* s : {graphicsSelector.get(), throwSpeedSelector.get(), languageSelector.get(),
                         shakeSelector.get(), flashesSelector.get(), controlsSelector.get()})
    if (s && !s->started()) s->OnFirstFrame();
  // Without a selector the stored position is used and written back below, which leaves the
  // setting as it was.
  graphicsIndex = graphicsSelector ? graphicsSelector->GetIndex() : engine().Get<Progress>().GetGraphics();
  throwSpeedIndex =
      throwSpeedSelector ? throwSpeedSelector->GetIndex() : engine().Get<Progress>().GetThrowSpeed();
  languageIndex = languageSelector ? languageSelector->GetIndex() : 0;
  engine().Get<Progress>().SaveLanguage(languageIndex);
  engine().Get<Progress>().SaveGraphics(graphicsIndex);
  engine().Get<Progress>().SaveThrowSpeed(throwSpeedIndex);
  if (platform::Preferences* s = &engine().Get<platform::Preferences>())
    for (UI_Selector* own : {shakeSelector.get(), flashesSelector.get(), controlsSelector.get()})
      if (own) s->SetInt(own->selectorCode, own->GetIndex());

  const std::string key = languageSelector ? languageSelector->GetKey() : "";
  std::string code;
  // The selector's key is not the language code itself; the table translates one into the other.
  for (const Language::Entry& e : Language::kTable)
    if (key == e.selectorKey) code = e.code;
  if (code.empty()) Log::Error("Error in Language Selector {}", key);
  Language::SetLanguage(code);
  LoadAfter("Main Menu", kReloadDelay);
}

// Makes no check for "Error" itself. It relies on OnFirstFrame having made the button unclickable
// when there is no level to load.
void MainMenuController::ContinueLevel() {
  Play(*this, "button");
  if (sceneFade) sceneFade->SetActive(true);
  LoadAfter(engine().Get<Progress>().LoadLevel(), kLoadDelay);
}

// Works in three steps: copy the settings out, wipe the store, write them back. A new setting that
// should outlive a new game has to be added to both the reading and the writing part, or it falls
// back to its default.
void MainMenuController::StartNewGame() {
  if (canContinue) Log::Warning("Do you want to remove your progress?");
  Play(*this, "button");
  platform::Preferences* s = &engine().Get<platform::Preferences>();
  if (s) {
    const std::string lang = Language::GetLanguage();
    const float music = engine().Get<Progress>().GetMusicVolume();
    const float sound = engine().Get<Progress>().GetSoundVolume();
    const int graphics = engine().Get<Progress>().GetGraphics();
    const int throwSpeed = engine().Get<Progress>().GetThrowSpeed();
    // The language is kept twice: this is the selector's position, while lang above is the
    // language itself.
    const int language = s->GetInt("Language", 0);
    // Our own settings are settings too: a new game keeps them, as a player expects.
    const int shake = GameSettings::Shake(*s), flashes = GameSettings::Flashes(*s),
              controls = GameSettings::ControlsSize(*s);

    // All reads must be done by now. Read after the wipe, a shake setting of 0 (off) would come
    // back as its default 2 (full).
    s->DeleteAll();
    s->SetInt("config", 1);
    s->SetInt("Language", language);
    s->SetInt("Graphics", graphics);
    s->SetInt("ThrowSpeed", throwSpeed);
    s->SetFloat("music_volume", music);
    s->SetFloat("sound_volume", sound);
    if (!lang.empty()) Language::SetLanguage(lang);
    // The marks come from the entries, which read them on their own first frame, because the
    // stored ones have just been deleted. An ending survives only if its entry is assigned and
    // holds 1.
    if (good && good->unlocked == 1) s->SetInt("Good", 1);
    if (bad && bad->unlocked == 1) s->SetInt("Bad", 1);
    if (animal && animal->unlocked == 1) s->SetInt("Animal", 1);
    s->SetInt(GameSettings::kShakeKey, shake);
    s->SetInt(GameSettings::kFlashesKey, flashes);
    s->SetInt(GameSettings::kControlsKey, controls);
    // The wiped progress must not come back after a crash in the first level.
    s->SaveInBackground();
  }
  // The fade is switched on first and LoadAfter's delay gives it time to show before the scene
  // changes.
  if (sceneFade) sceneFade->SetActive(true);
  LoadAfter("Tutorial", kLoadDelay);
}

}  // namespace game
