/*
 * Turns stored selector positions into the factors the game uses and hands them out. Apply is the
 * path from store to effect: the readers fetch a position or its default, the scale methods map it
 * to a factor, and Apply passes that to the camera shake, the renderer and the on-screen controls.
 */
#include "game/menu/GameSettings.h"

#include "game/core/Progress.h"
#include "game/menu/UI_ControlsSize.h"
#include "platform/core/Device.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/CameraShake.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace game {

namespace {
int Read(const platform::Preferences& store, const char* key, int fallback) {
  return store.GetInt(key, fallback);
}
}  // namespace

int GameSettings::Shake(const platform::Preferences& s) {
  return Read(s, kShakeKey, kShakeDefault);
}
int GameSettings::Flashes(const platform::Preferences& s) {
  return Read(s, kFlashesKey, kFlashesDefault);
}
int GameSettings::ControlsSize(const platform::Preferences& s) {
  return Read(s, kControlsKey, kControlsDefault);
}

// A value outside the steps (a file from another build) plays as the default.
float GameSettings::ShakeScale(const platform::Preferences& s) {
  switch (Shake(s)) {
    case 0:
      return 0.0f;
    case 1:
      return 0.5f;
    default:
      return 1.0f;
  }
}

// Only position 1 reduces flashes; any other stored number gives full strength.
float GameSettings::FlashStrength(const platform::Preferences& s) {
  return Flashes(s) == 1 ? kReducedFlashStrength : 1.0f;
}

float GameSettings::ControlsScale(const platform::Preferences& s) {
  switch (ControlsSize(s)) {
    case 0:
      return 0.8f;
    case 2:
      return 1.25f;
    default:
      return 1.0f;
  }
}

void GameSettings::Apply(platform::Engine& engine) {
  const platform::Preferences& store = engine.Get<platform::Preferences>();
  engine.Get<platform::CameraShake>().strength = ShakeScale(store);
  // The renderer is optional here; without one the flash setting is skipped and the controls below
  // are still sized.
  if (auto* renderer = engine.Service<platform::Renderer>()) renderer->flashStrength = FlashStrength(store);
  const float scale = ControlsScale(store);
  for (UI_ControlsSize* c : engine.scene().FindComponents<UI_ControlsSize>(true)) c->SetScale(scale);
}

// Answers with a selector position, not a factor: "ControlsSize" gives 1, which ControlsScale
// turns into 1.0.
std::optional<int> GameSettings::DefaultPosition(const std::string& code) {
  if (code == "Graphics") return 0;
  if (code == "ThrowSpeed") return 1;
  if (code == "Language") return 0;
  if (code == kShakeKey) return kShakeDefault;
  if (code == kFlashesKey) return kFlashesDefault;
  if (code == kControlsKey) return kControlsDefault;
  return std::nullopt;
}

// False for "Graphics", "ThrowSpeed" and "Language", which MainMenuController::ApplySettings
// stores through Progress.
bool GameSettings::IsOwnSetting(const std::string& code) {
  return code == kShakeKey || code == kFlashesKey || code == kControlsKey;
}

bool GameSettings::IsDesktop() {
  return platform::IsDesktopBuild();
}

}  // namespace game
