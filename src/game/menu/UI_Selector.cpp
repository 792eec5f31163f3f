#include "game/menu/UI_Selector.h"

#include "game/audio/AudioManager.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "game/dialogue/Language.h"
#include "game/menu/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace game {

REGISTER_COMPONENT(UI_Selector, "UI_Selector") {
  type.Field("selectorCode", &UI_Selector::selectorCode)
      .Field("keys", &UI_Selector::keys)
      .Field("leftButton", &UI_Selector::leftButton)
      .Field("rightButton", &UI_Selector::rightButton)
      .Field("textMesh", &UI_Selector::textMesh)
      .Field("storesAtOnce", &UI_Selector::storesAtOnce)
      .Operation("UpdatePanel", &UI_Selector::UpdatePanel)
      .Operation("MoveLeft", &UI_Selector::MoveLeft)
      .Operation("MoveRight", &UI_Selector::MoveRight);
}

namespace {
void PlayClick(const platform::Component& who) {
  if (AudioManager* audio = Level(who).audio()) audio->Play("button");
}
}  // namespace

// The texts are looked up once, in the language in force when the scene starts.
void UI_Selector::OnFirstFrame() {
  if (started_) return;  // started early by an apply (MainMenuController)
  started_ = true;
  text.clear();
  for (const std::string& key : keys) text.push_back(Language::LoadJson(key).value_or(""));
  auto self = handle<UI_Selector>();
  if (leftButton)
    leftButton->onClick.AddListener([self] {
      if (self) self->MoveLeft();
    });
  if (rightButton)
    rightButton->onClick.AddListener([self] {
      if (self) self->MoveRight();
    });
  UpdatePanel();
}

void UI_Selector::UpdatePanel() {
  std::optional<int> fallback = GameSettings::DefaultPosition(selectorCode);
  if (!fallback) {
    platform::Log::Error("Selector error!");
  } else {
    platform::Preferences* prefs = &engine().Get<platform::Preferences>();
    index = prefs ? prefs->GetInt(selectorCode, *fallback) : *fallback;
  }
  const int count = static_cast<int>(text.size());
  if (selectorCode == "Language") {
    // The language in force wins over a stored position that names another (a store from before the
    // position was kept with it): applying the other settings must never switch the language.
    const int inForce = Language::TablePosition(Language::GetLanguage());
    const std::string key = inForce >= 0 ? Language::kTable[static_cast<size_t>(inForce)].selectorKey : "";
    for (int i = 0; i < static_cast<int>(keys.size()) && !key.empty(); ++i)
      if (keys[static_cast<size_t>(i)] == key && GetKey() != key) index = i;
  }
  if (count > 0 && (index < 0 || index >= count)) {
    // A position this build has no entry for (a file from a build with more languages): show the
    // language in force, or the option's default.
    int shown =
        selectorCode == "Language" ? Language::TablePosition(Language::GetLanguage()) : fallback.value_or(0);
    index = shown >= 0 && shown < count ? shown : 0;
  }
  Show();
}

std::string UI_Selector::GetKey() const {
  if (index < 0 || index >= static_cast<int>(keys.size())) return "";
  return keys[static_cast<size_t>(index)];
}

void UI_Selector::MoveLeft() {
  PlayClick(*this);
  const int last = static_cast<int>(text.size()) - 1;
  if (index <= 0)
    index = std::max(last, 0);
  else
    index -= 1;
  Moved();
}

void UI_Selector::MoveRight() {
  PlayClick(*this);
  const int last = static_cast<int>(text.size()) - 1;
  if (index >= last)
    index = 0;
  else
    index += 1;
  Moved();
}

void UI_Selector::Moved() {
  Show();
  if (!storesAtOnce || !GameSettings::IsOwnSetting(selectorCode)) return;
  if (platform::Preferences* prefs = &engine().Get<platform::Preferences>())
    prefs->SetInt(selectorCode, index);
  GameSettings::Apply(engine());
}

void UI_Selector::Show() {
  if (!textMesh || index < 0 || index >= static_cast<int>(text.size())) return;
  textMesh->SetText(text[static_cast<size_t>(index)]);
  // Each language names itself, in its own script.
  if (selectorCode == "Language") {
    const std::string key = GetKey();
    for (const Language::Entry& e : Language::kTable)
      if (key == e.selectorKey) textMesh->language = e.code;
  }
}

}  // namespace game
