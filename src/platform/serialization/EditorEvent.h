#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/serialization/ComponentRegistry.h"

namespace platform {

// One listener bound in content: an operation of the first component of a type on a target object.
struct EditorCall {
  Handle<SceneObject> target;
  std::string component;
  std::string operation;
  OpArg arg;
};

// An event whose listeners are bound in content (button clicks, quest events, area actions), plus
// listeners added by code.
class EditorEvent {
 public:
  std::vector<EditorCall> calls;

  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  bool empty() const { return calls.empty() && listeners_.empty(); }
  // Runs the content listeners in order, then the code listeners. A target that no longer exists is
  // skipped with a warning.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

// The component a bound call reaches, or null with a warning when its target or component is gone.
Component* ResolveCall(const EditorCall& call);

// Runs one bound call now (also used for animation events and button clicks).
bool InvokeOperation(Component& c, const std::string& operation, const OpArg& arg);

// Content form: [{"target": "Path/To/Object", "component": "GameManager", "operation": "IncreaseGood",
//                 "arg": 10}, ...]; an object argument is {"object": "Path"}.
template <>
struct FieldCodec<EditorEvent> {
  static void Read(const json& j, EditorEvent& v, LoadContext& ctx);
  static json Write(const EditorEvent& v, SaveContext& s);
};

}  // namespace platform
