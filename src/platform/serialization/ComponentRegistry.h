#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

namespace platform {

using json = nlohmann::json;
class Engine;

// Where a reference path of a file is looked up: the top objects of a scene file, or the root of a
// template ("" and "." name the root itself, "Arm/Hand" a descendant).
struct RefScope {
  std::vector<SceneObject*> roots;
  bool templateScope = false;
  SceneObject* Resolve(const std::string& path) const;
};

// State of one load: the file, the JSON path being read, errors, and the reference fix-ups that run
// once the whole tree exists.
class LoadContext {
 public:
  LoadContext(Engine* engine, std::string file) : engine_(engine), file_(std::move(file)) {}

  Engine* engine() const { return engine_; }
  const std::string& file() const { return file_; }
  std::string Pointer() const;
  void Error(const std::string& message);
  bool failed() const { return !errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  std::vector<std::string> TakeErrors() { return std::move(errors_); }

  void Push(const std::string& seg) { path_.push_back(seg); }
  void Push(size_t index) { path_.push_back(std::to_string(index)); }
  void Pop() { path_.pop_back(); }

  // Reference fix-ups; each gets the JSON pointer it came from for its error message.
  void Defer(std::function<void(LoadContext&)> fixup);
  void RunFixups();

  std::shared_ptr<RefScope> scope;
  // Objects outside a cloned tree, referred to by index ({"$external": N}).
  const std::vector<Handle<SceneObject>>* externals = nullptr;
  int templateDepth = 0;

 private:
  Engine* engine_;
  std::string file_;
  std::vector<std::string> path_;
  std::vector<std::string> errors_;
  std::vector<std::pair<std::vector<std::string>, std::function<void(LoadContext&)>>> fixups_;
};

// RAII step into a member or element of the JSON being read.
class JsonPathGuard {
 public:
  template <class K>
  JsonPathGuard(LoadContext& ctx, K key) : ctx_(ctx) { ctx_.Push(key); }
  ~JsonPathGuard() { ctx_.Pop(); }
  JsonPathGuard(const JsonPathGuard&) = delete;
  JsonPathGuard& operator=(const JsonPathGuard&) = delete;

 private:
  LoadContext& ctx_;
};

// How references are written when a tree is serialised: for a clone (relative to the cloned root,
// outside objects by index) or for a dump (scene paths).
struct SaveContext {
  const SceneObject* root = nullptr;
  std::vector<Handle<SceneObject>>* externals = nullptr;
  bool forDump = false;
  json WriteReference(SceneObject* target) const;
};

// Field codecs: one specialisation per field type. Read reports type errors to the context and leaves
// the value as it was.
template <class T, class Enable = void>
struct FieldCodec;

// Plain records (arrays of entries in a component) describe their fields with a specialisation.
template <class R>
class RecordBuilder;
template <class R>
struct RecordFields;  // static void Describe(RecordBuilder<R>&)

// Enumerations may name their values for content; otherwise they are read as integers.
template <class E>
struct EnumNames;  // static std::vector<std::string> Names() in value order from 0

namespace detail {
template <class T>
concept HasRecordFields = requires(RecordBuilder<T>& b) { RecordFields<T>::Describe(b); };
template <class E>
concept HasEnumNames = requires { EnumNames<E>::Names(); };
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};
bool ReadNumber(const json& j, LoadContext& ctx, double& out);
void ReadResolvedReference(const json& j, LoadContext& ctx,
                           std::function<void(SceneObject*, LoadContext&)> assign);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Read(const json& j, bool& v, LoadContext& ctx) {
    if (j.is_boolean()) v = j.get<bool>();
    else ctx.Error("expected true or false");
  }
  static json Write(const bool& v, SaveContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const json& j, T& v, LoadContext& ctx) {
    double d;
    if (!detail::ReadNumber(j, ctx, d)) return;
    if constexpr (std::is_floating_point_v<T>) {
      if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
        ctx.Error("number out of range");
        return;
      }
    } else {
      if (d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
          d > static_cast<double>(std::numeric_limits<T>::max()) || d != std::floor(d)) {
        ctx.Error("expected a whole number");
        return;
      }
    }
    v = static_cast<T>(d);
  }
  static json Write(const T& v, SaveContext&) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const json& j, E& v, LoadContext& ctx) {
    if constexpr (detail::HasEnumNames<E>) {
      if (j.is_string()) {
        auto names = EnumNames<E>::Names();
        for (size_t i = 0; i < names.size(); ++i)
          if (names[i] == j.get<std::string>()) {
            v = static_cast<E>(i);
            return;
          }
        ctx.Error("unknown value \"" + j.get<std::string>() + "\"");
        return;
      }
    }
    if (!j.is_number_integer()) {
      ctx.Error("expected an enumeration value");
      return;
    }
    v = static_cast<E>(j.get<int>());
  }
  static json Write(const E& v, SaveContext&) {
    if constexpr (detail::HasEnumNames<E>) {
      auto names = EnumNames<E>::Names();
      size_t i = static_cast<size_t>(v);
      if (i < names.size()) return names[i];
    }
    return static_cast<int>(v);
  }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const json& j, std::string& v, LoadContext& ctx) {
    if (j.is_string()) v = j.get<std::string>();
    else ctx.Error("expected a string");
  }
  static json Write(const std::string& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<Vec2> {
  static void Read(const json& j, Vec2& v, LoadContext& ctx);
  static json Write(const Vec2& v, SaveContext&) { return json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
  static void Read(const json& j, Vec3& v, LoadContext& ctx);
  static json Write(const Vec3& v, SaveContext&) { return json::array({v.x, v.y, v.z}); }
};
// Colours as [r, g, b, a] in 0..1 or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static void Read(const json& j, Color& v, LoadContext& ctx);
  static json Write(const Color& v, SaveContext&) { return json::array({v.r, v.g, v.b, v.a}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) {
      ctx.Error("expected an array");
      return;
    }
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      JsonPathGuard g(ctx, i);
      FieldCodec<T>::Read(j[i], v[i], ctx);
    }
  }
  static json Write(const std::vector<T>& v, SaveContext& s) {
    json out = json::array();
    for (const T& e : v) out.push_back(FieldCodec<T>::Write(e, s));
    return out;
  }
};

// A reference to a scene object of the same file, written as its path.
template <>
struct FieldCodec<Handle<SceneObject>> {
  static void Read(const json& j, Handle<SceneObject>& v, LoadContext& ctx) {
    Handle<SceneObject>* field = &v;
    detail::ReadResolvedReference(j, ctx, [field](SceneObject* o, LoadContext&) {
      *field = o ? o->handle() : Handle<SceneObject>();
    });
  }
  static json Write(const Handle<SceneObject>& v, SaveContext& s) { return s.WriteReference(v.get()); }
};

// A reference to a component: the path of its object; the first component of the type there.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const json& j, Handle<T>& v, LoadContext& ctx) {
    Handle<T>* field = &v;
    detail::ReadResolvedReference(j, ctx, [field](SceneObject* o, LoadContext& c) {
      if (!o) {
        *field = Handle<T>();
        return;
      }
      T* t = o->GetComponent<T>();
      if (!t) {
        c.Error("object \"" + o->Path() + "\" has no component of the referenced type");
        return;
      }
      *field = t->template handle<T>();
    });
  }
  static json Write(const Handle<T>& v, SaveContext& s) { return s.WriteReference(v ? &v->object() : nullptr); }
};

template <class R>
struct FieldCodec<R, std::enable_if_t<detail::HasRecordFields<R>>> {
  static void Read(const json& j, R& v, LoadContext& ctx);
  static json Write(const R& v, SaveContext& s);
};

// A reference to an object template file under content/.
struct TemplateRef {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const TemplateRef&) const = default;
};
template <>
struct FieldCodec<TemplateRef> {
  static void Read(const json& j, TemplateRef& v, LoadContext& ctx);
  static json Write(const TemplateRef& v, SaveContext&) { return v.path.empty() ? json() : json(v.path); }
};

struct FieldInfo {
  std::string name;
  std::function<void(void* owner, const json&, LoadContext&)> read;
  std::function<json(const void* owner, SaveContext&)> write;
};

template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}
  template <class M>
  RecordBuilder& Field(const char* name, M R::*member) {
    fields_.push_back({name,
                       [member](void* o, const json& j, LoadContext& ctx) {
                         FieldCodec<M>::Read(j, static_cast<R*>(o)->*member, ctx);
                       },
                       [member](const void* o, SaveContext& s) {
                         return FieldCodec<M>::Write(static_cast<const R*>(o)->*member, s);
                       }});
    return *this;
  }

 private:
  std::vector<FieldInfo>& fields_;
};

namespace detail {
template <class R>
const std::vector<FieldInfo>& RecordFieldList() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    RecordBuilder<R> b(f);
    RecordFields<R>::Describe(b);
    return f;
  }();
  return fields;
}
void ReadRecord(const std::vector<FieldInfo>& fields, void* record, const json& j, LoadContext& ctx);
json WriteRecord(const std::vector<FieldInfo>& fields, const void* record, SaveContext& s);
}  // namespace detail

template <class R>
void FieldCodec<R, std::enable_if_t<detail::HasRecordFields<R>>>::Read(const json& j, R& v, LoadContext& ctx) {
  detail::ReadRecord(detail::RecordFieldList<R>(), &v, j, ctx);
}
template <class R>
json FieldCodec<R, std::enable_if_t<detail::HasRecordFields<R>>>::Write(const R& v, SaveContext& s) {
  return detail::WriteRecord(detail::RecordFieldList<R>(), &v, s);
}

// The argument an editor event or a button passes to an operation.
enum class ArgKind { None, Int, Float, String, Bool, Object };
using OpArg = std::variant<std::monostate, int, float, std::string, bool, Handle<SceneObject>>;
const char* ArgKindName(ArgKind k);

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
struct StringChannel {
  std::string name;
  std::function<void(Component&, const std::string&)> set;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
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

template <class C>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& t) : t_(t) {}

  template <class M, class B>
    requires std::is_base_of_v<B, C>
  ComponentTypeBuilder& Field(const char* name, M B::*member) {
    t_.fields.push_back({name,
                         [member](void* o, const json& j, LoadContext& ctx) {
                           FieldCodec<M>::Read(j, static_cast<C*>(static_cast<Component*>(o))->*member, ctx);
                         },
                         [member](const void* o, SaveContext& s) {
                           return FieldCodec<M>::Write(
                               static_cast<const C*>(static_cast<const Component*>(o))->*member, s);
                         }});
    return *this;
  }

  ComponentTypeBuilder& State(const char* name, std::function<json(const C&)> get) {
    t_.state.push_back({name, nullptr, [get = std::move(get)](const void* o, SaveContext&) {
                          return get(*static_cast<const C*>(static_cast<const Component*>(o)));
                        }});
    return *this;
  }

  template <class B>
    requires std::is_base_of_v<B, C>
  ComponentTypeBuilder& Operation(const char* name, void (B::*fn)()) {
    return Add(name, ArgKind::None, [fn](C& c, const OpArg&) { (c.*fn)(); });
  }
  template <class B>
    requires std::is_base_of_v<B, C>
  ComponentTypeBuilder& Operation(const char* name, void (B::*fn)(int)) {
    return Add(name, ArgKind::Int, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<int>(a)); });
  }
  template <class B>
    requires std::is_base_of_v<B, C>
  ComponentTypeBuilder& Operation(const char* name, void (B::*fn)(float)) {
    return Add(name, ArgKind::Float, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<float>(a)); });
  }
  template <class B>
    requires std::is_base_of_v<B, C>
  ComponentTypeBuilder& Operation(const char* name, void (B::*fn)(bool)) {
    return Add(name, ArgKind::Bool, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<bool>(a)); });
  }
  template <class B>
    requires std::is_base_of_v<B, C>
  ComponentTypeBuilder& Operation(const char* name, void (B::*fn)(const std::string&)) {
    return Add(name, ArgKind::String, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<std::string>(a)); });
  }
  template <class B>
    requires std::is_base_of_v<B, C>
  ComponentTypeBuilder& Operation(const char* name, void (B::*fn)(std::string)) {
    return Add(name, ArgKind::String, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<std::string>(a)); });
  }
  // An operation taking a scene object; a dead reference is passed as null.
  template <class B>
    requires std::is_base_of_v<B, C>
  ComponentTypeBuilder& Operation(const char* name, void (B::*fn)(SceneObject*)) {
    return Add(name, ArgKind::Object, [fn](C& c, const OpArg& a) { (c.*fn)(std::get<Handle<SceneObject>>(a).get()); });
  }
  ComponentTypeBuilder& Operation(const char* name, ArgKind kind, std::function<void(C&, const OpArg&)> fn) {
    return Add(name, kind, std::move(fn));
  }

  // Animatable properties.
  ComponentTypeBuilder& Channel(const char* name, std::function<float(const C&)> get, std::function<void(C&, float)> set) {
    t_.floatChannels.push_back({name, [get](const Component& c) { return get(static_cast<const C&>(c)); },
                                [set](Component& c, float v) { set(static_cast<C&>(c), v); }});
    return *this;
  }
  template <class B>
    requires std::is_base_of_v<B, C>
  ComponentTypeBuilder& Channel(const char* name, float B::*member) {
    return Channel(name, [member](const C& c) { return c.*member; }, [member](C& c, float v) { c.*member = v; });
  }
  ComponentTypeBuilder& TextChannel(const char* name, std::function<void(C&, const std::string&)> set) {
    t_.stringChannels.push_back({name, [set](Component& c, const std::string& v) { set(static_cast<C&>(c), v); }});
    return *this;
  }

 private:
  ComponentTypeBuilder& Add(const char* name, ArgKind kind, std::function<void(C&, const OpArg&)> fn) {
    t_.operations.push_back({name, kind, [fn = std::move(fn)](Component& c, const OpArg& a) {
                               fn(static_cast<C&>(c), a);
                             }});
    return *this;
  }
  ComponentType& t_;
};

// The table of every component type content may name. Filled by REGISTER_COMPONENT at start-up.
class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  template <class C>
  bool Add(const char* name, void (*describe)(ComponentTypeBuilder<C>&)) {
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = typeid(C);
    if constexpr (std::is_default_constructible_v<C>) t->make = [] { return std::make_unique<C>(); };
    ComponentTypeBuilder<C> b(*t);
    if (describe) describe(b);
    return Insert(std::move(t));
  }

  const ComponentType* Find(const std::string& name) const;
  const ComponentType* Find(std::type_index type) const;
  std::vector<const ComponentType*> All() const;

 private:
  bool Insert(std::unique_ptr<ComponentType> t);
  std::map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace platform

#define TF_CONCAT_INNER(a, b) a##b
#define TF_CONCAT(a, b) TF_CONCAT_INNER(a, b)

// In one .cpp per component: REGISTER_COMPONENT(PlayerController, "PlayerController") { type.Field(...); }
#define REGISTER_COMPONENT(Class, Name)                                                              \
  static void TF_CONCAT(DescribeComponent_, __LINE__)(::platform::ComponentTypeBuilder<Class> & type); \
  [[maybe_unused]] static const bool TF_CONCAT(componentRegistered_, __LINE__) =                       \
      ::platform::ComponentRegistry::Instance().Add<Class>(Name, &TF_CONCAT(DescribeComponent_, __LINE__)); \
  static void TF_CONCAT(DescribeComponent_, __LINE__)([[maybe_unused]] ::platform::ComponentTypeBuilder<Class> & type)
