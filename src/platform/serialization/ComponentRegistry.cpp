/*
 * Reads component fields and object references from JSON, writes references and records back, and
 * keeps the table of component types by name and by C++ type. A reader that meets a bad value
 * reports it to the LoadContext and leaves the target field as it was, so loading goes on.
 * References given as paths or external indices are not looked up while reading: they are queued
 * with Defer and assigned by RunFixups, which must therefore run after the objects they name
 * exist. Registrations fill the table through ComponentRegistry::Instance.
 */
#include "platform/serialization/ComponentRegistry.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentTypes.h"
#include "platform/serialization/EditorEvent.h"

namespace platform {

// In a template the path is relative to the first root. In a scene the first part names a root and
// the rest is searched below it: "Canvas/Fill Sun" looks for "Fill Sun" under "Canvas". Roots may
// share a name, so when one lacks the rest of the path the next root of that name is tried.
SceneObject* RefScope::Resolve(const std::string& path) const {
  if (templateScope) {
    if (roots.empty()) return nullptr;
    return roots.front()->FindPath(path);
  }
  // Outside a template an empty path names nothing, while the template branch hands it to
  // FindPath, which answers with the root itself.
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (SceneObject* r : roots) {
    if (r->name() != first) continue;
    if (slash == std::string::npos) return r;
    if (SceneObject* o = r->FindPath(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

std::string LoadContext::Pointer() const {
  std::string p;
  for (const auto& s : path_) p += "/" + s;
  return p.empty() ? "/" : p;
}

void LoadContext::Error(const std::string& message) {
  // Counted by message text alone, wherever it occurs. Past the limit only the counter grows, and
  // TakeErrors turns the surplus into one line.
  if (++causes_[message] > kMaxErrorsPerCause) return;
  errors_.push_back(file_ + ": " + Pointer() + ": " + message);
}

std::vector<std::string> LoadContext::TakeErrors() {
  for (const auto& [message, count] : causes_)
    if (count > kMaxErrorsPerCause)
      errors_.push_back(fmt::format("{}: {} more times: {}", file_, count - kMaxErrorsPerCause, message));
  causes_.clear();
  // The move hands over the list and leaves errors_ empty, so the next call returns only what was
  // reported after this one.
  return std::move(errors_);
}

void LoadContext::ErrorFromException(const std::exception& e) {
  std::string what = e.what();
  // The library's own tag ("[json.exception.type_error.302] ") says nothing to a level designer.
  if (what.starts_with("[json.exception.")) {
    if (size_t end = what.find("] "); end != std::string::npos) what = what.substr(end + 2);
  }
  // With unwinding_ set, the place comes from unwoundAt_ instead of the current path. The flag is
  // then cleared so that it applies to one exception only. These errors go straight to the list
  // and are not counted or capped by cause.
  errors_.push_back(file_ + ": " + (unwinding_ ? unwoundAt_ : Pointer()) + ": " + what);
  unwinding_ = false;
}

void LoadContext::Defer(std::function<void(LoadContext&)> fixup) {
  // The current path is kept with the fixup, so an error found later still points at the reference
  // in the file.
  fixups_.push_back({path_, std::move(fixup)});
}

void LoadContext::RunFixups() {
  // The list is taken out first because a fixup may call Defer itself. Such a new entry does not
  // disturb this loop and waits for the next RunFixups.
  auto list = std::move(fixups_);
  fixups_.clear();
  std::vector<std::string> saved = path_;
  for (auto& [path, fn] : list) {
    path_ = path;
    fn(*this);
  }
  path_ = saved;
}

// A dump, or a save without a root, gets the full scene path. Otherwise the result is relative to
// root: "." for root itself, "Arm/Hand" for something below it, and an index into externals for an
// object outside the branch.
json SaveContext::WriteReference(SceneObject* target) const {
  if (!target) return nullptr;
  if (forDump || !root) return target->Path();
  if (target == root) return ".";
  if (target->IsDescendantOf(*root)) {
    std::string rel;
    // Climbs from the target and puts each parent's name in front: "Hand", then "Arm/Hand". Root's
    // own name is left out, which is the form FindPath expects when started at root.
    for (const SceneObject* o = target; o != root; o = o->parent())
      rel = rel.empty() ? o->name() : o->name() + "/" + rel;
    return rel;
  }
  // With no list to hold it, a reference that leaves the branch is written as null.
  if (!externals) return nullptr;
  externals->push_back(target->handle());
  // The index of the handle just added, 0 for the first. ReadResolvedReference uses it on
  // ctx.externals, so the reader needs the same list in the same order.
  return json{{"$external", externals->size() - 1}};
}

namespace detail {

// On a non-finite value out has already been overwritten, so use it only when the result is true.
bool ReadNumber(const json& j, LoadContext& ctx, double& out) {
  if (!j.is_number()) {
    ctx.Error("expected a number");
    return false;
  }
  out = j.get<double>();
  if (!std::isfinite(out)) {
    ctx.Error("expected a finite number");
    return false;
  }
  return true;
}

// Null is assigned at once, every other accepted form later by a fixup. On an error assign is not
// called and the field keeps its value.
void ReadResolvedReference(const json& j, LoadContext& ctx,
                           std::function<void(SceneObject*, LoadContext&)> assign) {
  if (j.is_null()) {
    assign(nullptr, ctx);
    return;
  }
  if (j.is_object() && j.contains("$external")) {
    const json& idx = j["$external"];
    if (!ctx.externals || !idx.is_number_unsigned() || idx.get<size_t>() >= ctx.externals->size()) {
      ctx.Error("bad external reference");
      return;
    }
    Handle<SceneObject> h = (*ctx.externals)[idx.get<size_t>()];
    ctx.Defer([h, assign](LoadContext& c) { assign(h.get(), c); });
    return;
  }
  if (!j.is_string()) {
    ctx.Error("expected the path of an object or null");
    return;
  }
  std::string path = j.get<std::string>();
  // Captured by value: the scope stays alive until the fixup runs, and the path is resolved in the
  // scope it was read in even if ctx.scope has changed since.
  std::shared_ptr<RefScope> scope = ctx.scope;
  ctx.Defer([path, scope, assign](LoadContext& c) {
    SceneObject* o = scope ? scope->Resolve(path) : nullptr;
    if (!o) {
      c.Error("no object at \"" + path + "\"");
      return;
    }
    assign(o, c);
  });
}

void ReadRecord(const std::vector<FieldInfo>& fields, void* record, const json& j, LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected an object");
    return;
  }
  // Driven by the keys in the JSON, so a field that is absent keeps the value the record already
  // has. An unknown key is reported and the remaining ones are still read.
  for (auto it = j.begin(); it != j.end(); ++it) {
    JsonPathGuard g(ctx, it.key());
    const FieldInfo* f = nullptr;
    for (const auto& fi : fields)
      if (fi.name == it.key()) f = &fi;
    if (!f) {
      ctx.Error("unknown field \"" + it.key() + "\"");
      continue;
    }
    f->read(record, it.value(), ctx);
  }
}

json WriteRecord(const std::vector<FieldInfo>& fields, const void* record, SaveContext& s) {
  json out = json::object();
  for (const auto& f : fields) out[f.name] = f.write(record, s);
  return out;
}

}  // namespace detail

namespace {
// Fills out as it goes, so after a failure it may be half written; callers pass a local array and
// copy it only on success. Elements beyond the JSON array's length keep what the caller put there.
bool ReadFloats(const json& j, LoadContext& ctx, float* out, size_t minN, size_t maxN, const char* what) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) {
    ctx.Error(std::string("expected ") + what);
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    double d;
    JsonPathGuard g(ctx, i);
    if (!detail::ReadNumber(j[i], ctx, d)) return false;
    // Well inside the range of float (about 3.4e38), so the cast below cannot overflow.
    if (std::fabs(d) > 1e30) {
      ctx.Error("number out of range");
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void FieldCodec<Vec2>::Read(const json& j, Vec2& v, LoadContext& ctx) {
  float f[2];
  if (ReadFloats(j, ctx, f, 2, 2, "[x, y]")) v = {f[0], f[1]};
}

void FieldCodec<Vec3>::Read(const json& j, Vec3& v, LoadContext& ctx) {
  float f[3] = {0, 0, 0};
  // The two-number form sets depth to 0; it does not keep the old depth.
  if (ReadFloats(j, ctx, f, 2, 3, "[x, y] or [x, y, z]")) v = {f[0], f[1], j.size() == 3 ? f[2] : 0.0f};
}

void FieldCodec<Color>::Read(const json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      int d[8];
      bool ok = true;
      // Stops converting at the first bad digit. The later entries of d stay unset, but they are
      // read only when ok is true.
      for (size_t i = 1; i < s.size(); ++i) ok = ok && (d[i - 1] = HexDigit(s[i])) >= 0;
      if (ok) {
        // "#FF8000" gives the digits 15 15 8 0 0 0, so r = 255/255 = 1, g = 128/255 = about 0.5, b
        // = 0, and alpha defaults to 1.
        v.r = (d[0] * 16 + d[1]) / 255.0f;
        v.g = (d[2] * 16 + d[3]) / 255.0f;
        v.b = (d[4] * 16 + d[5]) / 255.0f;
        v.a = s.size() == 9 ? (d[6] * 16 + d[7]) / 255.0f : 1.0f;
        return;
      }
    }
    ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return;
  }
  float f[4] = {1, 1, 1, 1};
  // Three numbers leave alpha at the 1 set above. Values are not clamped to 0..1.
  if (ReadFloats(j, ctx, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]")) v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<TemplateRef>::Read(const json& j, TemplateRef& v, LoadContext& ctx) {
  if (j.is_null()) {
    v.path.clear();
    return;
  }
  if (!j.is_string()) {
    ctx.Error("expected the path of a template");
    return;
  }
  std::string path = j.get<std::string>();
  // With an engine at hand the template is looked up now, so a bad path is reported where it
  // stands. Without one the path is stored unchecked.
  if (ctx.engine()) {
    std::string err;
    if (!ctx.engine()->templates().Get(path, err)) {
      ctx.Error(err);
      return;
    }
  }
  v.path = path;
}

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "an int";
    case ArgKind::Float:
      return "a float";
    case ArgKind::String:
      return "a string";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::Object:
      return "an object";
  }
  return "?";
}

// The result points into the vector of channels, so it holds only until that vector is changed.
// The same goes for the other Find functions of this type.
const FloatChannel* ComponentType::FindFloatChannel(const std::string& n) const {
  for (const auto& c : floatChannels)
    if (c.name == n) return &c;
  return nullptr;
}

const StringChannel* ComponentType::FindStringChannel(const std::string& n) const {
  for (const auto& c : stringChannels)
    if (c.name == n) return &c;
  return nullptr;
}

const FieldInfo* ComponentType::FindField(const std::string& n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::FindOperation(const std::string& n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

// Here None is a kind like the others and matches only operations without an argument.
const OperationInfo* ComponentType::FindOperation(const std::string& n, ArgKind kind) const {
  for (const auto& o : operations)
    if (o.name == n && o.arg == kind) return &o;
  return nullptr;
}

namespace {

// What the scene asks of the registry, installed before main runs.
class RegistryForScene final : public ComponentTypes {
 public:
  const ComponentType* Find(std::type_index type) const override {
    return ComponentRegistry::Instance().Find(type);
  }
  const std::string& NameOf(const ComponentType& type) const override { return type.name; }
  bool Invoke(Component& component, const std::string& operation) const override {
    // A default OpArg holds monostate, so this suits operations that take no argument.
    return InvokeOperation(component, operation, OpArg{});
  }
};

const RegistryForScene gRegistryForScene;
// The comma expression runs Install and yields true. The object above is constructed first, since
// definitions in one source file are initialised in order.
[[maybe_unused]] const bool gRegistryInstalled = (ComponentTypes::Install(&gRegistryForScene), true);

}  // namespace

// Built on the first call, because registrations in other source files run during static
// initialisation in no fixed order and need the table to be there.
ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

bool ComponentRegistry::Insert(std::unique_ptr<ComponentType> t) {
  // The first registration of a name stays; the second description is dropped.
  if (byName_.count(t->name)) {
    Log::Error("Component type \"{}\" registered twice", t->name);
    return false;
  }
  // Must come before the move below, which empties t. byName_ owns the description and byType_
  // only points at it. A class registered under two names is found by type as the later one.
  byType_[t->type] = t.get();
  byName_[t->name] = std::move(t);
  return true;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Comes out in name order, as byName_ is sorted, whatever order the registrations ran in.
std::vector<const ComponentType*> ComponentRegistry::All() const {
  std::vector<const ComponentType*> out;
  for (const auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

}  // namespace platform
