/*
 * Builds detached trees of scene objects from JSON and writes trees back to it. FromJson and
 * BuildOneTree set up a reference scope, run a Builder inside Guarded, and then run the deferred
 * reference fix-ups, which need the finished tree and its roots in that scope. Faults are gathered
 * in the LoadContext, so one load can report many of them, and a result with an error is dropped
 * whole. Serialize writes the member names that BuildObject reads, which lets a clone take the
 * same path as a file.
 */
#include "platform/serialization/SceneLoader.h"

#include <fmt/format.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/serialization/JsonText.h"

namespace platform {
namespace {

// Nested templates deeper than this are taken for a cycle.
constexpr int kMaxTemplateDepth = 16;
// Building, cloning and destroying a tree recurse once per level; shipped trees are under ten deep.
constexpr int kMaxObjectDepth = 100;

// Members starting with an underscore are notes to the reader of the file. They are let through at
// the top level, in objects and in components, but ReadFields does not make this test for field
// names.
bool IsComment(const std::string& key) {
  return !key.empty() && key[0] == '_';
}

// Recursive reader for one tree or list of trees. Template bodies go through the same Builder, so
// their levels add to those of the object that places them.
class Builder {
 public:
  Builder(Engine* engine, LoadContext& ctx) : engine_(engine), ctx_(ctx) {}

  // Null means the object was refused and the context already holds an error for the load, so
  // callers just skip it and carry on looking for more faults.
  std::unique_ptr<SceneObject> BuildObject(const json& j) {
    if (!j.is_object()) {
      ctx_.Error("expected an object");
      return nullptr;
    }
    // The root is built with depth_ at 0 and the hundredth level with 99, so level 101 is the
    // first to be refused.
    if (depth_ >= kMaxObjectDepth) {
      ctx_.Error("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return nullptr;
    }
    // Past the limit the load is refused: the rest is not built at all. Templates' objects count.
    if (++ctx_.objectsBuilt > SceneLoader::kMaxObjectsPerScene) {
      // The message is given for the first object over the limit only; later ones are dropped
      // without repeating it.
      if (ctx_.objectsBuilt == SceneLoader::kMaxObjectsPerScene + 1)
        ctx_.Error(fmt::format("more than {} objects; a scene may have {} at most",
                               SceneLoader::kMaxObjectsPerScene, SceneLoader::kMaxObjectsPerScene));
      return nullptr;
    }
    ++depth_;
    std::unique_ptr<SceneObject> obj = BuildObjectBody(j);
    --depth_;
    return obj;
  }

 private:
  // The order decides who wins: the template instance comes first, then this object's own
  // properties replace the template's. Components and children are added to those the template
  // brought and do not replace them.
  std::unique_ptr<SceneObject> BuildObjectBody(const json& j) {
    std::unique_ptr<SceneObject> obj;
    if (j.contains("template")) {
      obj = BuildInstance(j);
      if (!obj) return nullptr;
    } else {
      obj = std::make_unique<SceneObject>("Object");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      static const char* known[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                    "scale", "components", "children", "template", "fields",   "overrides"};
      bool ok = IsComment(k);
      for (const char* n : known) ok = ok || k == n;
      if (!ok) {
        // The path steps into the offending member so that the message points at it. Building goes
        // on, and the recorded error fails the load at the end.
        JsonPathGuard g(ctx_, k);
        ctx_.Error("unknown member \"" + k + "\"");
      }
    }
    ApplyProperties(*obj, j);
    if (j.contains("components")) AddComponents(*obj, j["components"]);
    if (j.contains("children")) AddChildren(*obj, j["children"]);
    return obj;
  }

  // Builds the template's tree, then applies "fields" to its root and "overrides" to objects
  // inside it. The remaining members of the placing object are left to BuildObjectBody.
  std::unique_ptr<SceneObject> BuildInstance(const json& j) {
    std::unique_ptr<SceneObject> root;
    {
      JsonPathGuard g(ctx_, "template");
      if (!j["template"].is_string()) {
        ctx_.Error("expected the path of a template");
        return nullptr;
      }
      const std::string path = j["template"].get<std::string>();
      if (!engine_) {
        ctx_.Error("templates cannot be used here");
        return nullptr;
      }
      // The first template is entered at depth 0, so sixteen may nest and the seventeenth is
      // refused. This is what ends a template that contains itself.
      if (ctx_.templateDepth >= kMaxTemplateDepth) {
        ctx_.Error("templates nested too deeply (a template that contains itself?)");
        return nullptr;
      }
      std::string err;
      const json* doc = engine_->templates().Get(path, err);
      if (!doc) {
        ctx_.Error(err);
        return nullptr;
      }
      // References inside a template resolve against the template's own root.
      auto outer = ctx_.scope;
      // A fresh scope per instance keeps two copies of one template from finding each other's
      // objects.
      ctx_.scope = std::make_shared<RefScope>();
      ctx_.scope->templateScope = true;
      ++ctx_.templateDepth;
      {
        // Puts the template's path into the JSON path, so a fault in its file can be told from one
        // in the file that places it.
        JsonPathGuard gt(ctx_, "(" + path + ")");
        // An instance passes through BuildObject twice, for the placing object and for the
        // template's root, and so uses two levels of depth and counts as two objects.
        root = BuildObject(*doc);
      }
      --ctx_.templateDepth;
      if (root) ctx_.scope->roots.push_back(root.get());
      // Restored before "fields" and "overrides" are read: references in those belong to the file
      // that places the instance. It must also happen when root is null, so the return comes after
      // it.
      ctx_.scope = outer;
      if (!root) return nullptr;
    }
    if (j.contains("fields")) {
      JsonPathGuard g(ctx_, "fields");
      OverrideFields(*root, j["fields"]);
    }
    if (j.contains("overrides")) ApplyOverrides(*root, j["overrides"]);
    return root;
  }

  // Reaches only components the object already has; adding one is the job of "components". Fields
  // not named keep the template's values.
  void OverrideFields(SceneObject& o, const json& fields) {
    if (!fields.is_object()) {
      ctx_.Error("expected {\"ComponentType\": {fields}}");
      return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      JsonPathGuard g(ctx_, it.key());
      Component* c = o.GetComponentByTypeName(it.key());
      if (!c) {
        ctx_.Error("\"" + o.name() + "\" has no " + it.key() + " to override");
        continue;
      }
      ReadFields(*c, it.value());
    }
  }

  // Calls `entry` for each object of `list` (read under the member `listName`) whose member `key` is
  // a string; anything else is reported at its own path.
  template <class F>
  void EachEntryWith(const json& list, const char* listName, const char* listError, const char* key,
                     const char* entryError, F entry) {
    JsonPathGuard g(ctx_, listName);
    if (!list.is_array()) {
      ctx_.Error(listError);
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      JsonPathGuard gi(ctx_, i);
      const json& e = list[i];
      // Tests come in this order because indexing a const JSON object with a missing key is
      // undefined.
      if (!e.is_object() || !e.contains(key) || !e[key].is_string()) {
        ctx_.Error(entryError);
        continue;
      }
      entry(e, e[key].get<std::string>());
    }
  }

  // Entries run in list order, each on the tree as the earlier ones left it. Children that the
  // placing object adds itself come later, in BuildObjectBody, and cannot be reached from here.
  void ApplyOverrides(SceneObject& root, const json& list) {
    EachEntryWith(list, "overrides", "expected a list", "path", "an override needs a \"path\"",
                  [&](const json& o, const std::string& path) {
                    SceneObject* target = root.FindPath(path);
                    if (!target) {
                      ctx_.Error("the template has no object \"" + path + "\"");
                      return;
                    }
                    ApplyProperties(*target, o);
                    if (o.contains("fields")) {
                      JsonPathGuard gf(ctx_, "fields");
                      OverrideFields(*target, o["fields"]);
                    }
                    if (o.contains("components")) AddComponents(*target, o["components"]);
                    if (o.contains("children")) AddChildren(*target, o["children"]);
                  });
  }

  // Reads the member `key` of `j` when it is there, over the object's present value, and hands the
  // result to `apply`; a value of the wrong type is reported and leaves the object as it was.
  template <class T, class F>
  void ReadProperty(const json& j, const char* key, T current, F apply) {
    // An absent member leaves the object alone, which is how an instance keeps its template's
    // value.
    if (!j.contains(key)) return;
    JsonPathGuard g(ctx_, key);
    FieldCodec<T>::Read(j[key], current, ctx_);
    // Runs after a failed read as well, with the present value still in current, so apply must
    // tolerate being handed what the object already has.
    apply(current);
  }

  void ApplyProperties(SceneObject& o, const json& j) {
    ReadProperty<std::string>(j, "name", o.name(), [&](const std::string& name) {
      // The slash separates the names in a reference path, so an object with one in its name could
      // not be addressed.
      if (name.find('/') != std::string::npos)
        ctx_.Error("names cannot contain '/'");
      else
        o.SetName(name);
    });
    ReadProperty<std::string>(j, "tag", o.tag(), [&](const std::string& tag) { o.SetTag(tag); });
    ReadProperty<int>(j, "layer", o.layer(), [&](int layer) {
      if (layer < 0 || layer > 31)
        ctx_.Error("layers are 0 to 31");
      else
        o.SetLayer(layer);
    });
    ReadProperty<bool>(j, "active", o.activeSelf(), [&](bool a) { o.SetActive(a); });
    ReadProperty<Vec3>(j, "position", o.localPosition(), [&](Vec3 p) { o.SetLocalPosition(p); });
    ReadProperty<float>(j, "rotation", o.localRotation(), [&](float r) { o.SetLocalRotation(r); });
    ReadProperty<Vec2>(j, "scale", o.localScale(), [&](Vec2 sc) { o.SetLocalScale(sc); });
  }

  void AddComponents(SceneObject& o, const json& list) {
    EachEntryWith(
        list, "components", "expected a list of components", "type", "a component needs a \"type\"",
        [&](const json& cj, const std::string& typeName) {
          const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
          // A registered type without a factory cannot be built from content and is reported like
          // an unknown one.
          if (!type || !type->make) {
            ctx_.Error("unknown component \"" + typeName + "\"");
            return;
          }
          std::unique_ptr<Component> c = type->make();
          for (auto it = cj.begin(); it != cj.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields" && !IsComment(it.key())) {
              JsonPathGuard gk(ctx_, it.key());
              ctx_.Error("unknown member \"" + it.key() + "\"");
            }
          if (cj.contains("enabled")) {
            JsonPathGuard ge(ctx_, "enabled");
            // Stays true when the value is not a boolean; the error then fails the load anyway.
            bool e = true;
            FieldCodec<bool>::Read(cj["enabled"], e, ctx_);
            c->SetEnabled(e);
          }
          // c is empty after the move, so the fields are read through the returned reference, with
          // the component already on its object.
          Component& ref = o.AddComponent(std::move(c));
          if (cj.contains("fields")) {
            JsonPathGuard gf(ctx_, "fields");
            ReadFields(ref, cj["fields"]);
          }
        });
  }

  // Shared by new components and overrides: fields are set one by one over whatever the component
  // holds, so those left out keep their value. A component without type information has every
  // field reported as unknown.
  void ReadFields(Component& c, const json& fields) {
    if (!fields.is_object()) {
      ctx_.Error("expected {\"field\": value}");
      return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      JsonPathGuard g(ctx_, it.key());
      const FieldInfo* f = c.type() ? c.type()->FindField(it.key()) : nullptr;
      if (!f) {
        ctx_.Error("\"" + c.TypeName() + "\" has no field \"" + it.key() + "\"");
        continue;
      }
      f->read(&c, it.value(), ctx_);
    }
  }

  void AddChildren(SceneObject& o, const json& list) {
    // Used for plain objects, instances and overrides alike, and always appends after the children
    // already there.
    JsonPathGuard g(ctx_, "children");
    if (!list.is_array()) {
      ctx_.Error("expected a list of objects");
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      JsonPathGuard gi(ctx_, i);
      std::unique_ptr<SceneObject> child = BuildObject(list[i]);
      if (child) AttachChild(o, std::move(child));
    }
  }

  static void AttachChild(SceneObject& parent, std::unique_ptr<SceneObject> child);

  Engine* engine_;
  LoadContext& ctx_;
  // Levels open in this Builder. The object count lives in the context instead, because it has to
  // cover the whole load.
  int depth_ = 0;
};

// Readers check what they read, but a value of an unexpected type deep in a library call throws:
// whatever escapes becomes one more load error at its JSON path.
template <class F>
void Guarded(LoadContext& ctx, F body) {
  // By the time the handler runs, the path guards have been unwound; the innermost one noted the
  // path on its way out, and the error is reported there.
  try {
    body();
  } catch (const std::exception& e) {
    ctx.ErrorFromException(e);
  }
}

}  // namespace

// Off-scene trees are linked directly; the scene registers them when they are adopted.
void SceneObjectAccess::Attach(SceneObject& parent, std::unique_ptr<SceneObject> child) {
  // The parent owns the child and the child only points back. Its pointer is set first because the
  // next line moves the child away.
  child->parent_ = &parent;
  parent.children_.push_back(std::move(child));
  parent.childOrderStale_ = true;
}

void Builder::AttachChild(SceneObject& parent, std::unique_ptr<SceneObject> child) {
  SceneObjectAccess::Attach(parent, std::move(child));
}

// Loads a whole scene document. The engine may be null, in which case objects that name a template
// are reported as errors. Callers get either all the roots and no errors, or errors and no roots.
LoadResult SceneLoader::FromJson(Engine* engine, const json& doc, const std::string& fileLabel) {
  LoadResult result;
  LoadContext ctx(engine, fileLabel);
  ctx.scope = std::make_shared<RefScope>();
  if (!doc.is_object()) {
    ctx.Error("a scene file is an object with \"objects\"");
    result.errors = ctx.TakeErrors();
    return result;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "settings" && !IsComment(it.key()) &&
        !SceneSections().count(it.key())) {
      JsonPathGuard g(ctx, it.key());
      ctx.Error("unknown member \"" + it.key() + "\"");
    }
  if (doc.contains("settings")) {
    if (doc["settings"].is_object())
      result.settings = doc["settings"];
    else {
      JsonPathGuard g(ctx, "settings");
      ctx.Error("expected an object");
    }
  }
  Guarded(ctx, [&] {
    Builder b(engine, ctx);
    if (doc.contains("objects")) {
      JsonPathGuard g(ctx, "objects");
      const json& objs = doc["objects"];
      if (!objs.is_array())
        ctx.Error("expected a list of objects");
      else
        for (size_t i = 0; i < objs.size(); ++i) {
          JsonPathGuard gi(ctx, i);
          if (auto o = b.BuildObject(objs[i])) {
            // The address is taken before ownership moves to result.roots; moving a unique_ptr
            // does not move the object.
            ctx.scope->roots.push_back(o.get());
            result.roots.push_back(std::move(o));
          }
        }
    }
    // Extra sections are read after the objects, so they can work on the finished roots. They run
    // in the sorted order of the map, not in the order of the document.
    for (auto& [key, section] : SceneSections()) {
      if (!doc.contains(key)) continue;
      JsonPathGuard g(ctx, key);
      section(engine, doc[key], ctx, result.roots);
    }
    // Filled again from result.roots, which the section readers were handed, so that the scope
    // matches the final list before references are looked up.
    ctx.scope->roots.clear();
    for (auto& r : result.roots) ctx.scope->roots.push_back(r.get());
    // Comes last because a reference may name an object further down the file, which does not
    // exist while the earlier one is being read.
    ctx.RunFixups();
    int bodies = 0;
    std::function<void(const SceneObject&)> count = [&](const SceneObject& o) {
      // The comparison adds 1 or 0. Counting on the built trees includes bodies that came from
      // templates, which the document itself does not show.
      for (const auto& c : o.components()) bodies += c->TypeName() == "Body";
      for (const auto& child : o.children()) count(*child);
    };
    for (const auto& r : result.roots) count(*r);
    if (bodies > kMaxBodiesPerScene)
      ctx.Error(fmt::format("{} physics bodies; a scene may have {} at most", bodies, kMaxBodiesPerScene));
  });
  result.errors = ctx.TakeErrors();
  if (!result.errors.empty()) result.roots.clear();
  return result;
}

namespace {

// A document that could not be read or parsed loads as nothing, with the reason under its label.
LoadResult Unreadable(const std::string& fileLabel, const std::string& error) {
  LoadResult r;
  r.errors.push_back(fileLabel + ": " + error);
  return r;
}

// One tree, whole or not at all: references resolve within it, so they run after it is built. With
// rootScope, reference paths start at the tree's root as they do inside a template.
std::unique_ptr<SceneObject> BuildOneTree(Engine* engine, LoadContext& ctx, const json& object,
                                          bool rootScope, std::vector<std::string>& errors) {
  // The scope has to exist before building starts, and the root joins it before the fix-ups run,
  // or no path could be resolved.
  ctx.scope = std::make_shared<RefScope>();
  ctx.scope->templateScope = rootScope;
  std::unique_ptr<SceneObject> root;
  Guarded(ctx, [&] {
    Builder b(engine, ctx);
    root = b.BuildObject(object);
    if (root) ctx.scope->roots.push_back(root.get());
    ctx.RunFixups();
  });
  // On failure errors is replaced and the partly built tree is destroyed on return. Without errors
  // the root is not null, since a refused object leaves one in the context.
  if (ctx.failed()) {
    errors = ctx.TakeErrors();
    return nullptr;
  }
  return root;
}

}  // namespace

LoadResult SceneLoader::FromText(Engine* engine, const std::string& text, const std::string& fileLabel) {
  json doc;
  std::string error;
  if (!ParseJsonText(text, doc, error)) return Unreadable(fileLabel, error);
  return FromJson(engine, doc, fileLabel);
}

LoadResult SceneLoader::LoadSceneFile(Engine& engine, const std::string& contentRelativePath) {
  json doc;
  std::string error;
  // The full path is used for reading only; messages carry the path relative to the content.
  if (!ReadJsonFile(engine.ContentPath(contentRelativePath), doc, error))
    return Unreadable(contentRelativePath, error);
  return FromJson(&engine, doc, contentRelativePath);
}

std::unique_ptr<SceneObject> SceneLoader::InstantiateTemplate(Engine& engine, const std::string& path,
                                                              std::vector<std::string>& errors) {
  LoadContext ctx(&engine, path);
  // The template's own root scope is made by the instance itself.
  return BuildOneTree(&engine, ctx, json{{"template", path}}, false, errors);
}

std::unique_ptr<SceneObject> SceneLoader::InstantiateObject(Engine* engine, const json& object,
                                                            const std::vector<Handle<SceneObject>>& externals,
                                                            std::vector<std::string>& errors) {
  LoadContext ctx(engine, "(clone)");
  // Only the address is kept, which is enough because the fix-ups finish before this call returns.
  ctx.externals = &externals;
  return BuildOneTree(engine, ctx, object, true, errors);
}

// For callers in the middle of a load. The object count goes on in their context, but running the
// fix-ups, catching exceptions and adding the result to the scope are left to them.
std::unique_ptr<SceneObject> SceneLoader::BuildObject(Engine* engine, const json& object, LoadContext& ctx) {
  Builder b(engine, ctx);
  return b.BuildObject(object);
}

json SceneLoader::SerializeComponentFields(const Component& c, SaveContext& save) {
  json fields = json::object();
  if (c.type())
    for (const auto& f : c.type()->fields) fields[f.name] = f.write(&c, save);
  return fields;
}

// Writes the tree out in full: what came from a template is spelled out as plain objects, with no
// "template" member, so overrides made since are kept. How references are written depends on the
// save context.
json SceneLoader::Serialize(const SceneObject& o, SaveContext& save) {
  json j{{"name", o.name()},
         {"tag", o.tag()},
         {"layer", o.layer()},
         {"active", o.activeSelf()},
         {"position", FieldCodec<Vec3>::Write(o.localPosition(), save)},
         {"rotation", o.localRotation()},
         {"scale", FieldCodec<Vec2>::Write(o.localScale(), save)}};
  json comps = json::array();
  for (const auto& c : o.components()) {
    // A component marked destroyed may still be in the list, and must not come back to life in a
    // copy.
    if (c->IsDestroyed()) continue;
    // Without a factory it could not be built again from the JSON. A clone warns about the loss,
    // while a dump leaves it out silently.
    if (!c->type() || !c->type()->make) {
      if (!save.forDump) Log::Warning("\"{}\": an unregistered component is not copied", o.name());
      continue;
    }
    comps.push_back({{"type", c->type()->name},
                     {"enabled", c->enabled()},
                     {"fields", SerializeComponentFields(*c, save)}});
  }
  j["components"] = comps;
  json children = json::array();
  for (const auto& ch : o.children())
    if (!ch->IsDestroyed()) children.push_back(Serialize(*ch, save));
  j["children"] = children;
  return j;
}

// The map is created on the first call, so code that runs during static initialisation can add
// sections whatever order the files are initialised in.
std::map<std::string, SceneSection>& SceneSections() {
  static std::map<std::string, SceneSection> sections;
  return sections;
}

}  // namespace platform
