/*
 * Turns listener lists from content into calls on components, and back into JSON. Read checks an
 * entry against the component registry at load time, settles which overload its argument means,
 * and leaves targets and object arguments to reference callbacks. Invoke later finds the component
 * behind a stored handle through ResolveCall and passes the call to InvokeOperation, which looks
 * the operation up by name and argument kind. That kind is the index of the alternative held in
 * the OpArg variant, so ArgKind and the variant's alternatives must keep the same order.
 */
#include "platform/serialization/EditorEvent.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Log.h"

namespace platform {

// Looks for an overload of the argument's own kind first; a call without an argument may then fall
// back to the name alone. Values are not converted here, which is why Read already stores an int
// bound to a float operation as a float.
bool InvokeOperation(Component& c, const std::string& operation, const OpArg& arg) {
  const ComponentType* t = c.type();
  const OperationInfo* op = nullptr;
  if (t) {
    ArgKind kind = static_cast<ArgKind>(arg.index());
    op = t->FindOperation(operation, kind);
    if (!op && kind == ArgKind::None) op = t->FindOperation(operation);
  }
  if (!op) {
    Log::Warning("\"{}\" has no operation \"{}\" taking {}", c.TypeName(), operation,
                 ArgKindName(static_cast<ArgKind>(arg.index())));
    return false;
  }
  // With an empty arg and an operation that takes an int, op->arg is Int, so zero becomes the int
  // 0 and the operation runs with that.
  if (static_cast<ArgKind>(arg.index()) != op->arg) {
    // An operation with an argument called without one (an animation event) gets the type's zero.
    OpArg zero;
    switch (op->arg) {
      case ArgKind::None:
        break;
      case ArgKind::Int:
        zero = 0;
        break;
      case ArgKind::Float:
        zero = 0.0f;
        break;
      case ArgKind::String:
        zero = std::string();
        break;
      case ArgKind::Bool:
        zero = false;
        break;
      case ArgKind::Object:
        zero = Handle<SceneObject>();
        break;
    }
    op->call(c, zero);
    return true;
  }
  op->call(c, arg);
  return true;
}

Component* ResolveCall(const EditorCall& call) {
  SceneObject* target = call.target.get();
  if (!target) {
    Log::Warning("Event listener {}.{} skipped: its target no longer exists", call.component, call.operation);
    return nullptr;
  }
  Component* c = target->GetComponentByTypeName(call.component);
  if (!c) Log::Warning("Event listener skipped: \"{}\" has no {}", target->Path(), call.component);
  return c;
}

void EditorEvent::Invoke() const {
  // Copies: a listener may change the event it is called from.
  std::vector<EditorCall> bound = calls;
  // The component is looked up right before its own call, so a target destroyed by an earlier
  // listener in the list is noticed.
  for (const EditorCall& call : bound)
    if (Component* c = ResolveCall(call)) InvokeOperation(*c, call.operation, call.arg);
  // Copied only after the content listeners have run: a code listener they add still runs in this
  // Invoke, while one added by a code listener waits for the next.
  std::vector<std::function<void()>> code = listeners_;
  for (auto& fn : code) fn();
}

void FieldCodec<EditorEvent>::Read(const json& j, EditorEvent& v, LoadContext& ctx) {
  if (!j.is_array()) {
    ctx.Error("expected a list of listeners");
    return;
  }
  v.calls.clear();
  // Sized once, before the loop: the reference callbacks below keep pointers to entries, and
  // growing the vector later would leave them dangling.
  v.calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    JsonPathGuard g(ctx, i);
    const json& e = j[i];
    if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("operation") ||
        !e["component"].is_string() || !e["operation"].is_string()) {
      ctx.Error("a listener needs \"target\", \"component\" and \"operation\"");
      continue;
    }
    EditorCall& call = v.calls[i];
    call.component = e["component"].get<std::string>();
    call.operation = e["operation"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Instance().Find(call.component);
    if (!type) {
      ctx.Error("unknown component \"" + call.component + "\"");
      continue;
    }
    std::vector<const OperationInfo*> overloads;
    for (const auto& op : type->operations)
      if (op.name == call.operation) overloads.push_back(&op);
    if (overloads.empty()) {
      ctx.Error("\"" + call.component + "\" has no operation \"" + call.operation + "\"");
      continue;
    }
    // The argument's JSON type picks the overload.
    const json arg = e.contains("arg") ? e["arg"] : json();
    // Nothing or null means None, 10 means Int and 10.0 means Float.
    ArgKind want = ArgKind::None;
    if (arg.is_null())
      want = ArgKind::None;
    else if (arg.is_boolean())
      want = ArgKind::Bool;
    else if (arg.is_number_integer())
      want = ArgKind::Int;
    else if (arg.is_number_float())
      want = ArgKind::Float;
    else if (arg.is_string())
      want = ArgKind::String;
    else if (arg.is_object() && arg.contains("object"))
      want = ArgKind::Object;
    else {
      ctx.Error("unsupported argument");
      continue;
    }
    const OperationInfo* chosen = nullptr;
    for (auto* op : overloads)
      if (op->arg == want) chosen = op;
    // A whole number may go to a float operation, so 10 becomes 10.0f. The reverse is refused: 1.5
    // for an operation that only takes an int is a load error.
    if (!chosen && want == ArgKind::Int)
      for (auto* op : overloads)
        if (op->arg == ArgKind::Float) chosen = op;
    if (!chosen) {
      ctx.Error("operation \"" + call.operation + "\" does not take " + ArgKindName(want));
      continue;
    }
    switch (chosen->arg) {
      case ArgKind::None:
        call.arg = std::monostate{};
        break;
      case ArgKind::Int:
        call.arg = arg.get<int>();
        break;
      case ArgKind::Float: {
        double d = arg.get<double>();
        // Written as a negated comparison so that NaN is refused too. The bound lies below the
        // largest float, which keeps the cast in range.
        if (!(std::fabs(d) <= 1e30)) {
          ctx.Error("number out of range");
          continue;
        }
        call.arg = static_cast<float>(d);
        break;
      }
      case ArgKind::String:
        call.arg = arg.get<std::string>();
        break;
      case ArgKind::Bool:
        call.arg = arg.get<bool>();
        break;
      case ArgKind::Object: {
        // An empty handle fixes the argument's kind as Object before the reference is resolved.
        call.arg = Handle<SceneObject>();
        EditorCall* target = &call;
        JsonPathGuard ga(ctx, "arg");
        detail::ReadResolvedReference(arg["object"], ctx, [target](SceneObject* o, LoadContext&) {
          target->arg = o ? o->handle() : Handle<SceneObject>();
        });
        break;
      }
    }
    EditorCall* target = &call;
    // Captured by value, since the callback may run after this loop step has ended.
    std::string componentName = call.component;
    JsonPathGuard gt(ctx, "target");
    detail::ReadResolvedReference(e["target"], ctx, [target, componentName](SceneObject* o, LoadContext& c) {
      if (!o) {
        c.Error("a listener needs a target");
        return;
      }
      // Checked at load, so a target without the component is an error in the file and not a
      // warning at the first Invoke.
      if (!o->GetComponentByTypeName(componentName)) {
        c.Error(fmt::format("\"{}\" has no {}", o->Path(), componentName));
        return;
      }
      target->target = o->handle();
    });
  }
}

json FieldCodec<EditorEvent>::Write(const EditorEvent& v, SaveContext& s) {
  json out = json::array();
  for (const EditorCall& c : v.calls) {
    json e{
        {"target", s.WriteReference(c.target.get())}, {"component", c.component}, {"operation", c.operation}};
    // An empty argument writes no "arg" at all, which Read takes as None. Ints and floats stay
    // distinct JSON number types, so reading back picks the same overload.
    std::visit(
        [&](const auto& a) {
          using A = std::decay_t<decltype(a)>;
          if constexpr (std::is_same_v<A, Handle<SceneObject>>)
            e["arg"] = {{"object", s.WriteReference(a.get())}};
          else if constexpr (!std::is_same_v<A, std::monostate>)
            e["arg"] = a;
        },
        c.arg);
    out.push_back(e);
  }
  return out;
}

}  // namespace platform
