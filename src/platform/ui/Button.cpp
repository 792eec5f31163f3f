/*
 * Turns pointer events and scripted calls into press, release and click events around one piece of
 * state, pressedBy_, which holds the id of the pressing pointer or -1. Each late tick derives the
 * image's tint from that state, so no handler has to update it.
 */
#include "platform/ui/Button.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace platform {

void Button::SetInteractable(bool on) {
  interactable = on;
  if (!on && pressed()) pressedBy_ = -1;  // no release event: the press is abandoned
}

void Button::Press() {
  if (!interactable || pressed()) return;
  // A scripted press holds the button under id 1000, so drags and releases from pointers with
  // other ids leave it alone.
  pressedBy_ = 1000;
  onPress.Invoke();
}

void Button::Release(bool inside) {
  if (!pressed()) return;
  // Cleared before the events go out, so a listener that calls Press again finds the button free.
  pressedBy_ = -1;
  onRelease.Invoke();
  if (inside && interactable) onClick.Invoke();
}

void Button::Click() {
  Press();
  Release(true);
}

void Button::OnPointerDown(const PointerEvent& e) {
  if (!interactable || pressed()) return;
  pressedBy_ = e.pointer;
  onPress.Invoke();
}

void Button::OnPointerDrag(const PointerEvent& e) {
  if (pressedBy_ == e.pointer && !e.inside) Release(false);
}

void Button::OnPointerUp(const PointerEvent& e) {
  if (pressedBy_ != e.pointer) return;
  Release(e.inside);
}

void Button::OnLateTick() {
  if (Image* img = object().GetComponent<Image>())
    img->tint = !interactable ? disabledColor : pressed() ? pressedColor : Color{};
}

void Button::OnDisable() {
  // Drops a held press without onRelease or onClick.
  pressedBy_ = -1;
  if (Image* img = object().GetComponent<Image>()) img->tint = Color{};
}

}  // namespace platform

using platform::Button;

REGISTER_COMPONENT(Button, "Button") {
  type.Field("interactable", &Button::interactable)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("onClick", &Button::onClick)
      .Field("onPress", &Button::onPress)
      .Field("onRelease", &Button::onRelease)
      .Operation("SetInteractable", &Button::SetInteractable)
      .Operation("Click", &Button::Click);
}
