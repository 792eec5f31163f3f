#include "game/menu/UI_MenuFocus.h"

#include "game/menu/UI_Selector.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"

#include <cmath>
#include <map>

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
  if (showAtFirst_) {
    showAtFirst_ = false;
    Step(+1);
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
    Step(+1);
    return;
  }
  if (up || down) {
    StepOnScreen(0, down ? +1 : -1);
    return;
  }
  // Left and right change a selector or a slider; between buttons they move along the row.
  if ((left || right) && !item->GetComponent<UI_Selector>() && !item->GetComponent<platform::Slider>() &&
      StepOnScreen(right ? +1 : -1, 0))
    return;
  if (auto* selector = item->GetComponent<UI_Selector>()) {
    if (left)
      selector->MoveLeft();
    else
      selector->MoveRight();
  } else if (auto* slider = item->GetComponent<platform::Slider>()) {
    const float step = kSliderStep * (slider->maxValue - slider->minValue);
    if (left)
      slider->SetValue(slider->value - step);
    else if (right)
      slider->SetValue(slider->value + step);
  } else if (auto* button = item->GetComponent<platform::Button>()) {
    if (confirm) {
      input->Consume(Action::Jump);
      input->Consume(Action::Attack);
      button->Click();
    }
  }
}

// Moves to the reachable item nearest the focused one in a direction on the screen: (0, +1) down,
// (0, -1) up, (+1, 0) right, (-1, 0) left. Down past the last row goes round to the top (and up past
// the first to the bottom); sideways it stops at the row's end. False when nothing is there, or the
// items are not laid out on a canvas (then up and down follow the list).
bool UI_MenuFocus::StepOnScreen(int dx, int dy) {
  constexpr int kWidth = 1920, kHeight = 1080;  // any size gives the same neighbours
  constexpr float kSameRow = 20;                // pixels: centres closer than this share a row
  std::map<const platform::SceneObject*, platform::Vec2> centre;
  platform::WalkInterface(
      scene(), kWidth, kHeight,
      [&](platform::SceneObject& o, const platform::WidgetPlacement& p) { centre[&o] = p.rect.Center(); });
  platform::SceneObject* from = focused();
  auto at = from ? centre.find(from) : centre.end();
  if (at == centre.end()) {
    if (dy != 0) Step(dy);
    return dy != 0;
  }
  const platform::Vec2 here = at->second;
  // The nearest row that way first, then the item in it nearest across.
  struct Candidate {
    int index;
    float along, across;
  };
  std::vector<Candidate> found;
  for (size_t i = 0; i < items.size(); ++i) {
    platform::SceneObject* o = items[i].get();
    auto c = o && static_cast<int>(i) != focus_ && Reachable(*o) ? centre.find(o) : centre.end();
    if (c == centre.end()) continue;
    float along = dy != 0 ? (c->second.y - here.y) * dy : (c->second.x - here.x) * dx;
    const float across = std::abs(dy != 0 ? c->second.x - here.x : c->second.y - here.y);
    if (dx != 0 && across >= kSameRow) continue;
    if (along < kSameRow) {
      if (dx != 0) continue;
      along += 4 * kHeight;  // round the far edge
    }
    found.push_back({static_cast<int>(i), along, across});
  }
  int best = -1;
  float nearestRow = 0, bestAcross = 0;
  for (const Candidate& c : found)
    if (best < 0 || c.along < nearestRow) {
      best = c.index;
      nearestRow = c.along;
      bestAcross = c.across;
    }
  for (const Candidate& c : found)
    if (c.along < nearestRow + kSameRow && c.across < bestAcross) {
      best = c.index;
      bestAcross = c.across;
    }
  if (best < 0) return false;
  focus_ = best;
  Show();
  return true;
}

void UI_MenuFocus::OnEnable() {
  // Opened by a key or a pad from a menu whose focus shows: the focus shows here from the next frame
  // (this panel's items are still being switched on now).
  for (UI_MenuFocus* other : scene().FindComponents<UI_MenuFocus>())
    if (other != this && other->focusFrame && other->focusFrame->activeInScene() && other->focused()) {
      focus_ = -1;
      showAtFirst_ = true;
      return;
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
