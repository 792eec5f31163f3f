#pragma once

#include "platform/scene/Component.h"
#include "platform/serialization/EditorEvent.h"
#include "platform/ui/Canvas.h"

namespace platform {

// A pressable widget: a pointer going down on it presses it, coming up releases it, and coming up
// still over it clicks it (press, release and click are each an event with content-bound and code
// listeners). A button that is not interactable ignores pointers and looks dimmed; while pressed the
// image on its object is tinted with `pressedColor`.
class Button : public Component, public PointerTarget {
 public:
  bool interactable = true;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
  EditorEvent onClick, onPress, onRelease;

  void SetInteractable(bool on);
  bool pressed() const { return pressedBy_ >= 0; }

  // As if a pointer went down, came up, or both (scripts, gamepad, tests).
  void Press();
  void Release(bool inside = true);
  void Click();

  bool AcceptsPointer() const override { return interactable; }
  void OnPointerDown(const PointerEvent& e) override;
  // A finger that slides off a held button lets it go (without a click), as on any touch screen.
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnLateTick() override;
  void OnDisable() override;

 private:
  int pressedBy_ = -1;
};

}  // namespace platform
