/*
 * Runs the level's overlay: it answers operations called by content, binds the pause panel's
 * buttons on the first frame and watches the pause action on each tick. Pausing works through the
 * shared time scale: opening the panel sets it to 0, and closing it, restarting or leaving for the
 * main menu sets it back to 1. Callback fades are handed to the Fade component, while the start
 * fade and the information line are hidden again by a FuncTimer. Handles are tested before use, so
 * an unset part of the overlay turns its call into a no-op.
 */
#include "game/core/UIManager.h"

#include "game/audio/AudioManager.h"
#include "game/core/Fade.h"
#include "game/core/FuncTimer.h"
#include "game/core/LevelContext.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/Language.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

using platform::Handle;
using platform::SceneObject;

// FadeIn and FadeOut are registered through lambdas because both names are overloaded: content
// gets the form without a callback.
REGISTER_COMPONENT(UIManager, "UIManager") {
  type.Field("dialogueBox", &UIManager::dialogueBox)
      .Field("dialogueController", &UIManager::dialogueController)
      .Field("fade", &UIManager::fade)
      .Field("goodEvilCounterArea", &UIManager::goodEvilCounterArea)
      .Field("levelStartFade", &UIManager::levelStartFade)
      .Field("levelEndFade", &UIManager::levelEndFade)
      .Field("throwBarImageGO", &UIManager::throwBarImageGO)
      .Field("throwBarImage", &UIManager::throwBarImage)
      .Field("buttonThrowImage", &UIManager::buttonThrowImage)
      .Field("grabSprite", &UIManager::grabSprite)
      .Field("throwSprite", &UIManager::throwSprite)
      .Field("pausePanel", &UIManager::pausePanel)
      .Field("closeButton", &UIManager::closeButton)
      .Field("restartLevelButton", &UIManager::restartLevelButton)
      .Field("settingsButton", &UIManager::settingsButton)
      .Field("mainMenuButton", &UIManager::mainMenuButton)
      .Field("screenInfoText", &UIManager::screenInfoText)
      .Operation("LevelStartFade", &UIManager::LevelStartFade)
      .Operation("LevelEndFade", &UIManager::LevelEndFade)
      .Operation("ShowScreenInfoText", &UIManager::ShowScreenInfoText)
      .Operation("FadeIn", platform::ArgKind::None, [](UIManager& u, const platform::OpArg&) { u.FadeIn(); })
      .Operation("FadeOut", platform::ArgKind::None,
                 [](UIManager& u, const platform::OpArg&) { u.FadeOut(); })
      .Operation("GrabSpriteOn", &UIManager::GrabSpriteOn)
      .Operation("ThrowSpriteOn", &UIManager::ThrowSpriteOn)
      .Operation("ActivateThrowBar", &UIManager::ActivateThrowBar)
      .Operation("PlayButtonSound", &UIManager::PlayButtonSound);
}

REGISTER_COMPONENT(PlayerNoHeart, "PlayerNoHeart") {
  type.Operation("DeathPanelState", &PlayerNoHeart::DeathPanelState);
}
REGISTER_COMPONENT(UI_RestartLevel, "UI_RestartLevel") {}

namespace {
// Silent when the level has no audio manager; the caller's action still goes ahead.
void PlayClick(const platform::Component& who) {
  if (AudioManager* audio = Level(who).audio()) audio->Play("button");
}
}  // namespace

// Both level fades share one pattern scale, chosen anew in every level.
void UIManager::OnCreate() {
  Level(*this).Join(handle<UIManager>());
  patternScale_ = random().Range(0.3f, 0.5f);
  // Either fade may be unset or carry no Image; it is then skipped, and patternScale() still
  // returns the chosen value.
  for (SceneObject* f : {levelStartFade.get(), levelEndFade.get()})
    if (f)
      if (auto* img = f->GetComponent<platform::Image>()) img->patternScale = patternScale_;
}

// For buttons content binds itself (the pause button), which cannot reach the kept audio manager.
void UIManager::PlayButtonSound() {
  PlayClick(*this);
}

void UIManager::OnFirstFrame() {
  auto self = handle<UIManager>();
  // Each listener holds a handle instead of `this`, so a click that arrives after the manager is
  // gone does nothing.
  auto bind = [self](Handle<platform::Button>& b, void (UIManager::*op)()) {
    if (!b) return;  // a missing button is skipped; the others work
    b->onClick.AddListener([self, op] {
      if (!self) return;
      // The sound comes before the operation because RestartLevel and MainMenu request a scene
      // load.
      PlayClick(*self);
      ((*self).*op)();
    });
  };
  bind(closeButton, &UIManager::ClosePausePanel);
  bind(restartLevelButton, &UIManager::RestartLevel);
  bind(settingsButton, &UIManager::SettingsPanel);
  bind(mainMenuButton, &UIManager::MainMenu);
}

// Escape or the pad's Start button opens and closes the pause panel, as its on-screen button does.
void UIManager::OnFrameTick() {
  auto* input = engine().Service<platform::Input>();
  // Without a pause panel the action is ignored, so the time scale cannot be set to 0 with nothing
  // on screen to undo it.
  if (!input || !pausePanel || !input->ActionPressed(platform::Action::Pause)) return;
  if (pausePanel->activeSelf()) {
    PlayClick(*this);
    // Escape backs out one step: an open settings panel closes before the pause panel does.
    SceneObject* settings = pausePanel->FindChild("Settings Panel");
    if (settings && settings->activeSelf())
      settings->SetActive(false);
    else
      ClosePausePanel();
  } else {
    pausePanel->SetActive(true);
    // Closing by the same key relies on this tick still running while the time scale is 0.
    time().timeScale = 0;
  }
}

void UIManager::LevelStartFade() {
  if (!levelStartFade) return;
  levelStartFade->SetActive(true);
  // The timer captures its own copy of the handle, not `this`: the fade object may be destroyed
  // before the second is over.
  Handle<SceneObject> f = levelStartFade;
  FuncTimer::Create(
      scene(),
      [f] {
        if (f) f->SetActive(false);
      },
      kLevelStartFadeTime);
}

void UIManager::LevelEndFade() {
  // No timer hides this fade; it stays up until something else deactivates it or the scene goes.
  if (levelEndFade) levelEndFade->SetActive(true);
}

// Each call has its own timer: an earlier call's timer may hide a later text early.
void UIManager::ShowScreenInfoText(const std::string& key) {
  if (!screenInfoText) return;
  // When LoadJson returns no value, the fallback still overwrites the label, so the previous
  // message is not shown again.
  screenInfoText->SetText(Language::LoadJson(key).value_or(""));
  screenInfoText->object().SetActive(true);
  Handle<platform::TextLabel> label = screenInfoText;
  FuncTimer::Create(
      scene(),
      [label] {
        if (label) label->object().SetActive(false);
      },
      kInfoTextTime);
}

// Called before each fade starts, since the fade's object may have been left inactive.
void UIManager::ShowFade() {
  if (fade) fade->object().SetActive(true);
}

void UIManager::FadeIn() {
  // The explicit empty function selects the callback overload; a plain FadeIn() here would call
  // itself without end.
  FadeIn(std::function<void()>());
}
void UIManager::FadeOut() {
  FadeOut(std::function<void()>());
}
void UIManager::FadeIn(std::function<void()> callback) {
  ShowFade();
  // The callback is passed on only when a Fade is set. Without one it is dropped and never run, so
  // a step that must happen should not depend on it alone. FadeOut and FadeInOut behave alike.
  if (fade) fade->FadeIn(std::move(callback));
}
void UIManager::FadeOut(std::function<void()> callback) {
  ShowFade();
  if (fade) fade->FadeOut(std::move(callback));
}
void UIManager::FadeInOut(std::function<void()> callback) {
  ShowFade();
  if (fade) fade->FadeInOut(std::move(callback));
}

void UIManager::GrabSpriteOn() {
  if (buttonThrowImage) buttonThrowImage->sprite = grabSprite;
}
void UIManager::ThrowSpriteOn() {
  if (buttonThrowImage) buttonThrowImage->sprite = throwSprite;
}
void UIManager::ActivateThrowBar(bool b) {
  if (throwBarImageGO) throwBarImageGO->SetActive(b);
}

void UIManager::ClosePausePanel() {
  // Restored before the panel is tested, so play resumes even if the panel no longer exists.
  time().timeScale = 1;
  if (pausePanel) pausePanel->SetActive(false);
}

void UIManager::RestartLevel() {
  // The button is pressed while the game is paused at scale 0; setting 1 here avoids depending on
  // the load to unfreeze time.
  time().timeScale = 1;
  if (pausePanel) pausePanel->SetActive(false);
  engine().LoadScene(engine().activeSceneIndex());
}

void UIManager::SettingsPanel() {
  if (!pausePanel) return;
  // Found by its object name, the same one OnFrameTick looks for; renaming the object in content
  // breaks opening it here and closing it with Escape.
  if (SceneObject* s = pausePanel->FindChild("Settings Panel")) s->SetActive(true);
}

void UIManager::MainMenu() {
  time().timeScale = 1;
  if (pausePanel) pausePanel->SetActive(false);
  engine().LoadScene("Main Menu");
}

void PlayerNoHeart::OnFirstFrame() {
  // Looked up once by name. Until this has run, or when no such child exists, DeathPanelState does
  // nothing.
  if (SceneObject* d = object().FindChild("I am Dead")) deathPanel_ = d->handle();
}

void PlayerNoHeart::DeathPanelState(bool b) {
  if (deathPanel_) deathPanel_->SetActive(b);
}

void UI_RestartLevel::OnFirstFrame() {
  auto* b = object().GetComponent<platform::Button>();
  if (!b) {
    platform::Log::Warning("UI_RestartLevel on \"{}\" has no button", object().name());
    return;
  }
  button_ = b->handle<platform::Button>();
  auto self = handle<UI_RestartLevel>();
  // Uses a handle for the same reason as the pause panel's buttons, and reloads whichever scene is
  // active at the click, not the one active at binding.
  b->onClick.AddListener([self] {
    if (!self) return;
    PlayClick(*self);
    self->engine().LoadScene(self->engine().activeSceneIndex());
  });
}

}  // namespace game
