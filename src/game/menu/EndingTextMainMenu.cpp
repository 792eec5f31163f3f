#include "game/menu/EndingTextMainMenu.h"

#include "game/core/Progress.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

REGISTER_COMPONENT(EndingTextMainMenu, "EndingTextMainMenu") {
  type.Field("myKey", &EndingTextMainMenu::myKey).Field("unlockedSprite", &EndingTextMainMenu::unlockedSprite);
}

void EndingTextMainMenu::OnFirstFrame() {
  platform::SceneObject* child = object().FindChild("Image");
  platform::Image* img = child ? child->GetComponent<platform::Image>() : nullptr;
  if (img) image = img->handle<platform::Image>();
  else platform::Log::Warning("Ending entry \"{}\" has no child \"Image\" with an image", object().Path());
  platform::Preferences* prefs = &engine().Get<platform::Preferences>();
  unlocked = prefs ? prefs->GetInt(myKey, 0) : 0;
  if (unlocked != 1) return;
  if (auto* label = object().GetComponent<platform::TextLabel>()) label->color = platform::Color{0, 1, 0, 1};
  if (image) image->sprite = unlockedSprite;
}

}  // namespace game
