#include "game/dialogue/SetDefaultLanguage.h"

#include "game/dialogue/Language.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Text.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(SetDefaultLanguage, "SetDefaultLanguage") {}

// Labels draw in the font of the stored language from the scene's first frame on.
void SetDefaultLanguage::OnCreate() {
  SetLanguageForTheFirstTime();
  platform::Text::SetLanguage(Language::GetLanguage());
}

void SetDefaultLanguage::SetLanguageForTheFirstTime() {
  auto& prefs = engine().Get<platform::Preferences>();
  if (prefs.GetInt("config", 0) != 0) {
    if (Language::TablePosition(Language::GetLanguage()) >= 0) return;
    // The choice is marked as made but no language of the game is stored (an edited store, or one
    // whose language was lost): every text would stay empty, so choose again as on the first start.
    platform::Log::Warning(
        "The stored language \"{}\" is not one of the game's; the device's language is used",
        Language::GetLanguage());
  }
  const std::string code = Language::CodeForDeviceLanguage(engine().Get<platform::Files>().DeviceLanguage());
  Language::SetLanguage(code);
  // The language selector starts on its stored position: make it the language just chosen.
  prefs.SetInt("Language", Language::TablePosition(code));
  prefs.SetInt("config", 1);
}

}  // namespace game
