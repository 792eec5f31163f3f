/*
 * Registers a component that, on its first frame, looks up its key and writes the result into the
 * text label beside it.
 */
#include "game/dialogue/LocalisedText.h"

#include "game/dialogue/Language.h"
#include "platform/core/Log.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/TextDisplay.h"

namespace game {

REGISTER_COMPONENT(LocalisedText, "LocalisedText") {
  type.Field("key", &LocalisedText::key);
}

void LocalisedText::OnFirstFrame() {
  if (key.empty()) return;
  auto* label = object().GetComponent<platform::TextDisplay>();
  if (!label) {
    platform::Log::Warning("LocalisedText on \"{}\" has no text label", object().Path());
    return;
  }
  bool fileFailed = false;
  std::optional<std::string> text = Language::Lookup(key, fileFailed);
  if (fileFailed) return;  // the localisation file is unusable (already logged): the label stays as made
  // A key with no text in a readable file blanks the label instead of leaving what it was made
  // with.
  label->SetText(text ? *text : std::string());
}

}  // namespace game
