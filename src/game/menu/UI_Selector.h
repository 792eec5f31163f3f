#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class Button;
class TextLabel;
}  // namespace platform

namespace game {

// An option selector: a label between a left and a right button stepping through localised entries,
// wrapping round at both ends. It starts on the position stored under `selectorCode` and only shows;
// the main menu's apply stores the choice. Our own settings (GameSettings) may instead be stored the
// moment the selector moves (`storesAtOnce`), where no apply button stands beside them.
class UI_Selector : public platform::Component {
 public:
  std::string selectorCode;
  std::vector<std::string> keys;
  platform::Handle<platform::Button> leftButton;
  platform::Handle<platform::Button> rightButton;
  platform::Handle<platform::TextLabel> textMesh;
  bool storesAtOnce = false;

  std::vector<std::string> text;
  int index = 0;

  void UpdatePanel();
  int GetIndex() const { return index; }
  // The text key of the current entry; empty for a selector without entries.
  std::string GetKey() const;

  void MoveLeft();
  void MoveRight();

  void OnFirstFrame() override;
  // Its first frame has run: a selector on a panel never opened has not looked anything up yet.
  bool started() const { return started_; }

 private:
  bool started_ = false;
  void Show();
  void Moved();
};

}  // namespace game
