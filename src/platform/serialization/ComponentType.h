/*
 * Describes a component class by name to code that knows only Component: how to make one, its
 * fields, and the operations and animation channels it offers. A registration drives
 * ComponentTypeBuilder, which appends closures to a ComponentType; loading, dumping, events and
 * clips then go through those closures. They cast to the concrete class without a check, so a
 * description may be used only on components of the class it was built for.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/serialization/FieldCodec.h"

namespace platform {

using json = nlohmann::json;
class Engine;

// The argument an editor event or a button passes to an operation.
enum class ArgKind { None, Int, Float, String, Bool, Object };
using OpArg = std::variant<std::monostate, int, float, std::string, bool, Handle<SceneObject>>;
const char* ArgKindName(ArgKind k);

// The argument given to call must hold the type that arg names: the typed overloads of the builder
// unpack it with std::get, which throws on another alternative.
struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

// A property that animation clips may key on a component, by name ("color.a", "fill", "sprite").
struct FloatChannel {
  std::string name;
  std::function<float(const Component&)> get;
  std::function<void(Component&, float)> set;
};
// Text can only be set, not read back, unlike a float channel.
struct StringChannel {
  std::string name;
  std::function<void(Component&, const std::string&)> set;
};

struct ComponentType {
  std::string name;
  // std::type_index has no default constructor, so void stands for "not set yet".
  std::type_index type = typeid(void);
  // Left empty by ComponentRegistry::Add when the class has no default constructor, so test it
  // before calling.
  std::function<std::unique_ptr<Component>()> make;
  std::vector<FieldInfo> fields;
  // Run-time state that is no setting (live particles): written to the dump only, never read.
  std::vector<FieldInfo> state;
  std::vector<OperationInfo> operations;
  std::vector<FloatChannel> floatChannels;
  std::vector<StringChannel> stringChannels;

  const FloatChannel* FindFloatChannel(const std::string& n) const;
  const StringChannel* FindStringChannel(const std::string& n) const;
  const FieldInfo* FindField(const std::string& n) const;
  // With kind None any overload matches; the first registered wins.
  const OperationInfo* FindOperation(const std::string& n) const;
  const OperationInfo* FindOperation(const std::string& n, ArgKind kind) const;
};

// The fields of a base class, described once for every component type that derives from it:
//   template <> struct BaseFields<Collider> {
//     template <class C> static void Describe(ComponentTypeBuilder<C>& type) { type.Field(...); }
//   };
// and in each derived registration: type.Inherit<Collider>().Field(...).
template <class B>
struct BaseFields;

// Keeps a reference to the description, which must outlive the builder. Calls can be chained and
// each one appends; names are not checked for duplicates.
template <class C>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& t) : t_(t) {}

  // The member's type M picks the codec. B is deduced separately from C so that a member declared
  // in a base class can be registered too.
  template <class M, class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Field(const char* name, M B::*member) {
    t_.fields.push_back({name,
                         [member](void* o, const json& j, LoadContext& ctx) {
                           // The void pointer must have been made from a Component*, not from a
                           // C*. With several base classes the two addresses can differ, and only
                           // the step through Component gets from one to the other correctly.
                           FieldCodec<M>::Read(j, static_cast<C*>(static_cast<Component*>(o))->*member, ctx);
                         },
                         [member](const void* o, SaveContext& s) {
                           return FieldCodec<M>::Write(
                               static_cast<const C*>(static_cast<const Component*>(o))->*member, s);
                         }});
    return *this;
  }

  // Runs the base's description on this builder, so its closures cast to C and its entries land at
  // this point of the list.
  template <class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Inherit() {
    BaseFields<B>::Describe(*this);
    return *this;
  }

  // The reader is null, so these entries must stay out of ReadRecord, which calls read without
  // testing it.
  ComponentTypeBuilder& State(const char* name, std::function<json(const C&)> get) {
    t_.state.push_back({name, nullptr, [get = std::move(get)](const void* o, SaveContext&) {
                          return get(*static_cast<const C*>(static_cast<const Component*>(o)));
                        }});
    return *this;
  }

  // The parameter type of the member function selects the overload, which keeps the recorded kind
  // and the std::get in the closure in step.
  template <class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Operation(const char* name, void (B::*fn)()) {
    return Add(name, ArgKind::None, [fn](C& c, const OpArg&) { (c.*fn)(); });
  }
  template <class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Operation(const char* name, void (B::*fn)(int)) {
    // Needs exactly an int in the variant; a float there is not converted.
    return Add(name, ArgKind::Int, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<int>(a)); });
  }
  template <class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Operation(const char* name, void (B::*fn)(float)) {
    return Add(name, ArgKind::Float, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<float>(a)); });
  }
  template <class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Operation(const char* name, void (B::*fn)(bool)) {
    return Add(name, ArgKind::Bool, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<bool>(a)); });
  }
  template <class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Operation(const char* name,
                                                                   void (B::*fn)(const std::string&)) {
    return Add(name, ArgKind::String, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<std::string>(a)); });
  }
  template <class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Operation(const char* name,
                                                                   void (B::*fn)(std::string)) {
    return Add(name, ArgKind::String, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<std::string>(a)); });
  }
  // An operation taking a scene object; a dead reference is passed as null.
  template <class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Operation(const char* name,
                                                                   void (B::*fn)(SceneObject*)) {
    return Add(name, ArgKind::Object,
               [fn](C& c, const OpArg& a) { (c.*fn)(std::get<Handle<SceneObject>>(a).get()); });
  }
  // For what the overloads above don't cover: fn gets the raw argument and must unpack it to match
  // kind.
  ComponentTypeBuilder& Operation(const char* name, ArgKind kind, std::function<void(C&, const OpArg&)> fn) {
    return Add(name, kind, std::move(fn));
  }

  // Animatable properties.
  ComponentTypeBuilder& Channel(const char* name, std::function<float(const C&)> get,
                                std::function<void(C&, float)> set) {
    t_.floatChannels.push_back({name, [get](const Component& c) { return get(static_cast<const C&>(c)); },
                                [set](Component& c, float v) { set(static_cast<C&>(c), v); }});
    return *this;
  }
  // Writes the member directly and runs no setter. Use the function form when a change has to
  // trigger something else.
  template <class B>
  requires std::is_base_of_v<B, C> ComponentTypeBuilder& Channel(const char* name, float B::*member) {
    return Channel(
        name, [member](const C& c) { return c.*member; }, [member](C& c, float v) { c.*member = v; });
  }
  ComponentTypeBuilder& TextChannel(const char* name, std::function<void(C&, const std::string&)> set) {
    t_.stringChannels.push_back(
        {name, [set](Component& c, const std::string& v) { set(static_cast<C&>(c), v); }});
    return *this;
  }

 private:
  // Wraps a function on C as one on Component. Overloads of one name are stored side by side and
  // told apart by kind.
  ComponentTypeBuilder& Add(const char* name, ArgKind kind, std::function<void(C&, const OpArg&)> fn) {
    t_.operations.push_back(
        {name, kind, [fn = std::move(fn)](Component& c, const OpArg& a) { fn(static_cast<C&>(c), a); }});
    return *this;
  }
  ComponentType& t_;
};

}  // namespace platform
