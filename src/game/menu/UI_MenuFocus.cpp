/*
 * Runs a menu panel from polled key presses, with at most one action a frame. OnFrameTick spends a
 * press on bringing the focus into view when the frame is hidden or its item can't be reached;
 * only later presses move through Step or act on the item's widget. Show and Hide change only the
 * frame, while focus_ remembers the place, so a panel covered for a while resumes on the same
 * item.
 */
#include "game/menu/UI_MenuFocus.h"

#include "game/menu/UI_Selector.h"
#include "platform/input/Input.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::Action;

REGISTER_COMPONENT(UI_MenuFocus, "UI_MenuFocus") {
  type.Field("items", &UI_MenuFocus::items)
      .Field("focusFrame", &UI_MenuFocus::focusFrame)
      .Field("blockedBy", &UI_MenuFocus::blockedBy);
}

platform::SceneObject* UI_MenuFocus::focused() const {
  if (focus_ < 0 || focus_ >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<size_t>(focus_)].get();
}

// Buttons and sliders count by their interactable flag; a selector has none and counts whenever it
// is active.
bool UI_MenuFocus::Reachable(const platform::SceneObject& item) const {
  if (!item.activeInScene()) return false;
  if (auto* b = item.GetComponent<platform::Button>()) return b->interactable;
  if (auto* s = item.GetComponent<platform::Slider>()) return s->interactable;
  return item.GetComponent<UI_Selector>() != nullptr;
}

void UI_MenuFocus::OnFrameTick() {
  auto* input = engine().Service<platform::Input>();
  if (!input) return;
  if (blockedBy && blockedBy->activeInScene()) {
    Hide();
    return;
  }
  const bool up = input->ActionPressed(Action::MoveUp), down = input->ActionPressed(Action::MoveDown);
  const bool left = input->ActionPressed(Action::MoveLeft), right = input->ActionPressed(Action::MoveRight);
  const bool confirm = input->ActionPressed(Action::Jump) || input->ActionPressed(Action::Attack);
  if (!(up || down || left || right || confirm)) return;

  platform::SceneObject* item = focused();
  if (item && Reachable(*item) && focusFrame && !focusFrame->activeSelf()) {
    Show();  // back from a panel above: the first key shows the focus where it was
    return;
  }
  if (!item || !Reachable(*item)) {
    // The first key only shows where the focus is.
    focus_ = -1;
    // With focus_ at -1 the search begins at the first item, not beside the one that was lost.
    Step(+1);
    return;
  }
  if (up || down) {
    Step(down ? +1 : -1);
    return;
  }
  if (auto* selector = item->GetComponent<UI_Selector>()) {
    if (left) selector->MoveLeft();
    else selector->MoveRight();
  } else if (auto* slider = item->GetComponent<platform::Slider>()) {
    // A slider from 0 to 20 moves by 2 per press.
    const float step = kSliderStep * (slider->maxValue - slider->minValue);
    if (left) slider->SetValue(slider->value - step);
    else if (right) slider->SetValue(slider->value + step);
  } else if (auto* button = item->GetComponent<platform::Button>()) {
    if (confirm) {
      input->Consume(Action::Jump);
      input->Consume(Action::Attack);
      button->Click();
    }
  }
}

// Moves to the next reachable item in `direction`, wrapping round.
void UI_MenuFocus::Step(int direction) {
  const int n = static_cast<int>(items.size());
  for (int i = 1; i <= n; ++i) {
    // With 3 items, up from item 0 gives -1 % 3 = -1, which the next line turns into 2. From a
    // focused item the last pass, i == n, lands back on it, so a lone reachable item keeps the
    // focus.
    int next = ((focus_ < 0 ? (direction > 0 ? -1 : 0) : focus_) + direction * i) % n;
    if (next < 0) next += n;
    if (items[static_cast<size_t>(next)] && Reachable(*items[static_cast<size_t>(next)])) {
      focus_ = next;
      Show();
      return;
    }
  }
  Hide();
}

// The frame becomes a child of the focused item, drawn over it and sized by it.
void UI_MenuFocus::Show() {
  platform::SceneObject* item = focused();
  if (!focusFrame || !item) return;
  focusFrame->SetParent(item);
  focusFrame->SetLocalPosition(platform::Vec2{0, 0});
  focusFrame->SetActive(true);
}

void UI_MenuFocus::Hide() {
  if (focusFrame) focusFrame->SetActive(false);
}

void UI_MenuFocus::OnDisable() {
  // Unlike a covered panel, a disabled one forgets its place and starts again from the first
  // reachable item.
  focus_ = -1;
  Hide();
}

}  // namespace game
