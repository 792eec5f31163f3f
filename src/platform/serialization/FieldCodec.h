/*
 * Converts C++ values to and from JSON, with the codec picked at compile time from the value's
 * type. Vectors and records hand their parts on to the codecs of the part types. RecordBuilder
 * turns member pointers into type-erased FieldInfo entries, and RecordFieldList keeps one such
 * list per record type for ReadRecord and WriteRecord. References are not read in place: their
 * value arrives through a callback that holds the field's address, so the owner must stay where it
 * is until that has run.
 */
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/LoadContext.h"

namespace platform {

using json = nlohmann::json;
class Engine;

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
// The primary RecordFields is only declared, so the expression is ill-formed and the concept false
// until a type supplies a specialisation with Describe. That specialisation must be visible before
// the codec of the type is first used.
template <class T>
concept HasRecordFields = requires(RecordBuilder<T>& b) {
  RecordFields<T>::Describe(b);
};
// False for an enumeration without its own EnumNames, which then reads and writes plain integers.
template <class E>
concept HasEnumNames = requires {
  EnumNames<E>::Names();
};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};
// On false the caller returns at once and must not use out.
bool ReadNumber(const json& j, LoadContext& ctx, double& out);
// Callers treat a null object as an empty reference. The callback may outlast the Read that passed
// it, so it must not capture that function's locals by reference.
void ReadResolvedReference(const json& j, LoadContext& ctx,
                           std::function<void(SceneObject*, LoadContext&)> assign);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Read(const json& j, bool& v, LoadContext& ctx) {
    if (j.is_boolean())
      v = j.get<bool>();
    else
      ctx.Error("expected true or false");
  }
  static json Write(const bool& v, SaveContext&) { return v; }
};

// Numbers of every width pass through double and are checked there, because casting a value the
// target type cannot hold is undefined. bool is kept out so that 1 is not taken for true.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const json& j, T& v, LoadContext& ctx) {
    double d;
    if (!detail::ReadNumber(j, ctx, d)) return;
    if constexpr (std::is_floating_point_v<T>) {
      // For float, 1e39 is refused because the largest float is about 3.4e38.
      if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
        ctx.Error("number out of range");
        return;
      }
    } else {
      // For uint8_t, 300 and -1 fail the range tests and 2.5 fails the floor test; 7.0 passes and
      // is stored as 7.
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

// A name stands for its index in Names(), so with {"A", "B", "C"} the string "C" gives 2. The
// enumerators must therefore count up from 0 without gaps. Integers are accepted for named
// enumerations as well.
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
      // A value without a name is written as its integer, which Read accepts. A negative one turns
      // into a huge index here and takes the same way out.
      if (i < names.size()) return names[i];
    }
    return static_cast<int>(v);
  }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const json& j, std::string& v, LoadContext& ctx) {
    if (j.is_string())
      v = j.get<std::string>();
    else
      ctx.Error("expected a string");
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
    // Full size first, then the elements: a handle element gives its address to a callback, and
    // growing the vector afterwards would move it. An element that fails to read keeps its default
    // value while the rest are still read.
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
    // Taken as a pointer and captured by value, since the parameter v is gone once Read returns.
    Handle<SceneObject>* field = &v;
    detail::ReadResolvedReference(
        j, ctx, [field](SceneObject* o, LoadContext&) { *field = o ? o->handle() : Handle<SceneObject>(); });
  }
  static json Write(const Handle<SceneObject>& v, SaveContext& s) { return s.WriteReference(v.get()); }
};

// A reference to a component: the path of its object; the first component of the type there.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  // A null object clears the handle. An object lacking the component is reported instead, and the
  // field keeps its former value.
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
  static json Write(const Handle<T>& v, SaveContext& s) {
    // The handle is tested before it is dereferenced, so an empty one is written as a null
    // reference.
    return s.WriteReference(v ? &v->object() : nullptr);
  }
};

template <class R>
struct FieldCodec<R, std::enable_if_t<detail::HasRecordFields<R>>> {
  static void Read(const json& j, R& v, LoadContext& ctx);
  static json Write(const R& v, SaveContext& s);
};

// A reference to an object template file under content/.
struct TemplateRef {
  // Empty means no template, and is written as null.
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const TemplateRef&) const = default;
};
template <>
struct FieldCodec<TemplateRef> {
  static void Read(const json& j, TemplateRef& v, LoadContext& ctx);
  static json Write(const TemplateRef& v, SaveContext&) { return v.path.empty() ? json() : json(v.path); }
};

// One field of some type, with that type erased. The owner passed in must be of the type the entry
// was made for, as the void pointer is cast back unchecked.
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
    // The closures hold the member pointer by value and no object, so one entry serves every
    // instance of R.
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
  // The caller's list, which must outlive the builder.
  std::vector<FieldInfo>& fields_;
};

namespace detail {
// Describe runs once per record type, on first use, and the list then lives until the program
// ends. Callers may keep the reference.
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
// The list must come from RecordFieldList of the record's own type.
void ReadRecord(const std::vector<FieldInfo>& fields, void* record, const json& j, LoadContext& ctx);
json WriteRecord(const std::vector<FieldInfo>& fields, const void* record, SaveContext& s);
}  // namespace detail

template <class R>
void FieldCodec<R, std::enable_if_t<detail::HasRecordFields<R>>>::Read(const json& j, R& v,
                                                                       LoadContext& ctx) {
  detail::ReadRecord(detail::RecordFieldList<R>(), &v, j, ctx);
}
template <class R>
json FieldCodec<R, std::enable_if_t<detail::HasRecordFields<R>>>::Write(const R& v, SaveContext& s) {
  return detail::WriteRecord(detail::RecordFieldList<R>(), &v, s);
}

}  // namespace platform
