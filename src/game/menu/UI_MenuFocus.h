#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

// Keyboard and pad play of a menu panel: up and down move a focus frame through `items` (buttons,
// sliders, option selectors) as they lie on the screen, to the nearest one below or above (round the
// far edge), left and right step a selector or a slider or move between buttons of a row, jump or attack
// (Space, Return, the pad's A or X) presses a button, and is then taken from the frame. The frame shows from
// the first key on, so a pointer player never sees it. A panel covered by another (`blockedBy` open) leaves
// the keys to it.
class UI_MenuFocus : public platform::Component {
 public:
  static constexpr float kSliderStep = 0.1f;  // of the slider's range per press

  std::vector<platform::Handle<platform::SceneObject>> items;
  platform::Handle<platform::SceneObject> focusFrame;
  platform::Handle<platform::SceneObject> blockedBy;

  // The focused item; null while the frame is not shown.
  platform::SceneObject* focused() const;

  void OnEnable() override;
  void OnFrameTick() override;
  void OnDisable() override;

 private:
  bool Reachable(const platform::SceneObject& item) const;
  void Step(int direction);
  bool StepOnScreen(int dx, int dy);
  void Show();
  void Hide();
  int focus_ = -1;
  bool showAtFirst_ = false;
};

}  // namespace game
