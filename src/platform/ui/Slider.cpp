/*
 * Turns pointer positions into a limited value, shows it on the child objects and tells listeners
 * when it changes. Pointer input and SetValue share one path through Limit and RefreshLook. The
 * event's listeners can receive either the new value or an argument fixed in content.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace platform {

void FloatEvent::Invoke(float value) const {
  // Calls, flags and code listeners are each copied before they run, so a listener may change this
  // event without upsetting the loop.
  std::vector<EditorCall> bound = content.calls;
  std::vector<bool> passes = passesValue;
  for (size_t i = 0; i < bound.size(); ++i) {
    const EditorCall& call = bound[i];
    Component* c = ResolveCall(call);
    if (!c) continue;
    InvokeOperation(*c, call.operation, i < passes.size() && passes[i] ? OpArg(value) : call.arg);
  }
  auto code = listeners_;
  for (auto& fn : code) fn(value);
}

void FieldCodec<FloatEvent>::Read(const json& j, FloatEvent& v, LoadContext& ctx) {
  // A listener without an argument whose operation takes a number receives the value: it is read as
  // an editor event with a placeholder number and marked.
  json withValue = j;
  v.passesValue.assign(j.is_array() ? j.size() : 0, false);
  if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) {
      const json& e = j[i];
      // A listener with its own "arg" keeps that fixed number and is not marked.
      if (!e.is_object() || e.contains("arg") || !e.contains("component") || !e["component"].is_string() ||
          !e.contains("operation") || !e["operation"].is_string())
        continue;
      const ComponentType* type = ComponentRegistry::Instance().Find(e["component"].get<std::string>());
      const OperationInfo* op =
          type ? type->FindOperation(e["operation"].get<std::string>(), ArgKind::Float) : nullptr;
      if (op && op->arg == ArgKind::Float) {
        withValue[i]["arg"] = 0.0;
        v.passesValue[i] = true;
      }
    }
  FieldCodec<EditorEvent>::Read(withValue, v.content, ctx);
}

// The placeholder numbers are taken out again, so a marked listener is written without an argument
// and reads back as marked.
json FieldCodec<FloatEvent>::Write(const FloatEvent& v, SaveContext& s) {
  json out = FieldCodec<EditorEvent>::Write(v.content, s);
  for (size_t i = 0; i < out.size() && i < v.passesValue.size(); ++i)
    if (v.passesValue[i]) out[i].erase("arg");
  return out;
}

// The ends may be given in either order. Infinities and NaN become the lower end.
float Slider::Limit(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

// Equal ends give 0 instead of a division by zero. Reversed ends work too: from 10 to 0, the value
// 2.5 gives -7.5 / -10 = 0.75.
float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.0f : Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValueWithoutNotify(float v) {
  value = Limit(v);
  RefreshLook();
}

void Slider::SetValue(float v) {
  float old = value;
  SetValueWithoutNotify(v);
  // The comparison uses the limited value, so dragging from 3.1 to 3.4 with whole numbers stays at
  // 3 and notifies nobody.
  if (value != old) onValueChanged.Invoke(value);
}

void Slider::FromPointer(const PointerEvent& e) {
  if (!interactable || e.targetRect.w <= 0) return;
  // With the rectangle at x = 100 and 200 wide, a pointer at 150 gives t = 0.25, or 2.5 on a range
  // of 0 to 10. Past either edge the value holds at that end.
  float t = Clamp01((e.screen.x - e.targetRect.x) / e.targetRect.w);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  FromPointer(e);
}
void Slider::OnPointerDrag(const PointerEvent& e) {
  FromPointer(e);
}
void Slider::OnFirstFrame() {
  // A value loaded from content may lie outside the range; it is limited here without notifying
  // listeners.
  value = Limit(value);
  RefreshLook();
}

void Slider::RefreshLook() {
  if (!object().scene()) return;
  const float t = normalizedValue();
  if (SceneObject* fill = object().FindPath("Fill"))
    if (Image* img = fill->GetComponent<Image>()) img->SetFill(t);
  // Both horizontal anchors get the same fraction, so the handle moves along its parent without
  // stretching. Either child may be absent.
  if (SceneObject* handle = object().FindPath("Handle"))
    if (WidgetRect* wr = handle->GetComponent<WidgetRect>()) wr->anchorMin.x = wr->anchorMax.x = t;
}

}  // namespace platform

using platform::Slider;

REGISTER_COMPONENT(Slider, "Slider") {
  type.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("interactable", &Slider::interactable)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Operation("SetValue", &Slider::SetValue);
}
