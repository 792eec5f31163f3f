#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/serialization/EditorEvent.h"
#include "platform/ui/Canvas.h"

namespace platform {

// An event that passes a number: content-bound listeners without an argument of their own receive the
// value (an operation taking a float), the code listeners get it as their parameter.
class FloatEvent {
 public:
  EditorEvent content;            // content-bound calls
  std::vector<bool> passesValue;  // per call: it had no argument of its own
  void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(float value) const;

 private:
  std::vector<std::function<void(float)>> listeners_;
};
template <>
struct FieldCodec<FloatEvent> {  // the same form as an editor event
  static void Read(const json& j, FloatEvent& v, LoadContext& ctx);
  static json Write(const FloatEvent& v, SaveContext& s);
};

// A horizontal slider from `minValue` to `maxValue`, dragged by a pointer. Its look is its children:
// the image named "Fill" shows the position as its fill, the widget named "Handle" is moved along.
class Slider : public Component, public PointerTarget {
 public:
  float minValue = 0, maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
  FloatEvent onValueChanged;

  // Limited to the range; listeners hear of real changes only.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;

  bool AcceptsPointer() const override { return interactable; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent&) override {}
  void OnFirstFrame() override;

 private:
  float Limit(float v) const;
  void FromPointer(const PointerEvent& e);
  void RefreshLook();
};

}  // namespace platform
