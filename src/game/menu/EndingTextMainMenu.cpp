/*
 * Looks up on its first frame whether one ending is stored as reached and, if so, recolours the
 * entry's name and swaps its picture.
 */
#include "game/menu/EndingTextMainMenu.h"

#include "game/core/Progress.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

REGISTER_COMPONENT(EndingTextMainMenu, "EndingTextMainMenu") {
  type.Field("myKey", &EndingTextMainMenu::myKey)
      .Field("unlockedSprite", &EndingTextMainMenu::unlockedSprite)
      .Field("unlockedColor", &EndingTextMainMenu::unlockedColor);
}

void EndingTextMainMenu::OnFirstFrame() {
  platform::SceneObject* child = object().FindChild("Image");
  platform::Image* img = child ? child->GetComponent<platform::Image>() : nullptr;
  if (img)
    image = img->handle<platform::Image>();
  else
    platform::Log::Warning("Ending entry \"{}\" has no child \"Image\" with an image", object().Path());
  platform::Preferences* prefs = &engine().Get<platform::Preferences>();
  // The result is kept in the field because MainMenuController::StartNewGame reads it to carry the
  // ending over a wipe of the preferences. A missing key gives 0, locked.
  unlocked = prefs ? prefs->GetInt(myKey, 0) : 0;
  if (unlocked != 1) return;
  // The name on the entry itself, or on its child "Label" below the picture.
  auto* label = object().GetComponent<platform::TextLabel>();
  // The entry's own label wins; the child is searched only when there is none.
  if (!label)
    if (platform::SceneObject* l = object().FindChild("Label"))
      label = l->GetComponent<platform::TextLabel>();
  if (label) label->color = unlockedColor;
  if (image) image->sprite = unlockedSprite;
}

}  // namespace game
