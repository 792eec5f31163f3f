#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {

class Engine;

// Links a child into a tree that is being built off-scene (by a scene section, say).
struct SceneObjectAccess {
  static void Attach(SceneObject& parent, std::unique_ptr<SceneObject> child);
};

// An extra top-level member of scene files (a map, say) that adds objects to the scene being loaded.
using SceneSection = std::function<void(Engine* engine, const json& value, LoadContext& ctx,
                                        std::vector<std::unique_ptr<SceneObject>>& roots)>;
std::map<std::string, SceneSection>& SceneSections();

struct LoadResult {
  std::vector<std::unique_ptr<SceneObject>> roots;
  json settings = json::object();
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

// Turns scene and template files into object trees off-scene; nothing is created half-way: any error
// leaves the result without roots.
//
// Scene file:  {"settings": {...}, "objects": [object...]}
// Object:      {"name", "tag", "layer", "active", "position": [x,y,z], "rotation", "scale": [x,y],
//               "components": [{"type", "enabled", "fields": {...}}], "children": [object...]}
// Instance:    {"template": "templates/X.json", any object member above (overrides the template's root
//               values; components and children are added), "fields": {"Type": {...}} (root component
//               fields), "overrides": [{"path": "Child/Path", "active", "position", ..., "fields": {...}}]}
class SceneLoader {
 public:
  // A scene past these is refused with one message. The largest shipped scene has about 2,100 objects
  // and 50 bodies; a crowd of bodies slows the physics step with its contacts (1,000 crates heaped on
  // one another already cost 40 ms a step), and 100,000 objects would exhaust memory.
  static constexpr int kMaxObjectsPerScene = 20000;
  static constexpr int kMaxBodiesPerScene = 1000;
  static LoadResult LoadSceneFile(Engine& engine, const std::string& contentRelativePath);
  static LoadResult FromJson(Engine* engine, const json& doc, const std::string& fileLabel);
  static LoadResult FromText(Engine* engine, const std::string& text, const std::string& fileLabel);
  // One template's tree, or null with errors.
  static std::unique_ptr<SceneObject> InstantiateTemplate(Engine& engine, const std::string& path,
                                                          std::vector<std::string>& errors);
  // One object tree from its serialised form (a clone).
  static std::unique_ptr<SceneObject> InstantiateObject(Engine* engine, const json& object,
                                                        const std::vector<Handle<SceneObject>>& externals,
                                                        std::vector<std::string>& errors);
  // One object (or template instance) of the scene format, inside a running load: a scene section
  // uses this to add objects it describes in that format. References resolve in ctx.scope.
  static std::unique_ptr<SceneObject> BuildObject(Engine* engine, const json& object, LoadContext& ctx);
  static json Serialize(const SceneObject& root, SaveContext& save);
  static json SerializeComponentFields(const Component& c, SaveContext& save);
};

}  // namespace platform
