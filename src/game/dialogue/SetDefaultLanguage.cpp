#include "game/dialogue/SetDefaultLanguage.h"

#include "game/dialogue/Language.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/files/Files.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Text.h"

namespace game {

REGISTER_COMPONENT(SetDefaultLanguage, "SetDefaultLanguage") {}

// Labels draw in the font of the stored language from the scene's first frame on.
void SetDefaultLanguage::OnCreate() {
  SetLanguageForTheFirstTime();
  platform::Text::SetLanguage(Language::GetLanguage());
}

void SetDefaultLanguage::SetLanguageForTheFirstTime() {
  auto& prefs = engine().Get<platform::Preferences>();
  if (prefs.GetInt("config", 0) != 0) return;
  const std::string code = Language::CodeForDeviceLanguage(engine().Get<platform::Files>().DeviceLanguage());
  Language::SetLanguage(code);
  // The language selector starts on its stored position: make it the language just chosen.
  prefs.SetInt("Language", Language::TablePosition(code));
  prefs.SetInt("config", 1);
}

}  // namespace game
