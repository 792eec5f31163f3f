// The engine's scene (core/SceneHost.h). This is the lowest layer that sees both the scene and its
// loader, so the engine's scene is made here: filled from scene files, and building the objects that
// Clone and CloneTemplate ask for.
#include <set>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/SceneHost.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/JsonText.h"
#include "platform/serialization/SceneLoader.h"

namespace platform {
namespace {

// Walks the whole subtree; the set leaves one entry per type name, in sorted order, however many
// objects carry it.
void CollectTypes(const SceneObject& o, std::set<std::string>& types) {
  for (const auto& c : o.components()) types.insert(c->TypeName());
  for (const auto& ch : o.children()) CollectTypes(*ch, types);
}

// Owns the engine's scene and loads it in two steps: PrepareLoad builds and checks new content off
// to the side, and ReplaceContent swaps it in. A load that fails in the first step leaves the
// running scene as it was.
class EngineScene final : public SceneHost, public ObjectSource {
 public:
  explicit EngineScene(Engine& engine) : engine_(engine), scene_(engine) { scene_.SetObjectSource(this); }

  Scene& scene() override { return scene_; }
  void RunFirstFrames() override { scene_.RunFirstFrames(); }
  void RunPhysicsTicks() override { scene_.RunPhysicsTicks(); }
  void RunFrameTicks() override { scene_.RunFrameTicks(); }
  void RunRoutinesAndCalls(float dt) override { scene_.RunRoutinesAndCalls(dt); }
  void RunLateTicks() override { scene_.RunLateTicks(); }
  void ApplyDestroys() override { scene_.ApplyDestroys(); }

  // A given document is used instead of the file. The outputs settings and prepared_ are written
  // only after the last check has passed.
  bool PrepareLoad(const json* document, const std::string& file, const std::string& label, json& settings,
                   std::vector<std::string>& errors) override {
    LoadResult result = document ? SceneLoader::FromJson(&engine_, *document, label)
                                 : SceneLoader::LoadSceneFile(engine_, file);
    if (!result.ok()) {
      errors = std::move(result.errors);
      return false;
    }
    std::set<std::string> types;
    for (const auto& r : result.roots) CollectTypes(*r, types);
    const std::vector<std::string> typeList(types.begin(), types.end());
    // Services add to the same list, so errors must be empty on entry: an older message left in it
    // would fail a good load.
    for (const auto& service : engine_.services()) service->CheckScene(label, typeList, errors);
    if (!errors.empty()) return false;
    settings = std::move(result.settings);
    prepared_ = std::move(result.roots);
    return true;
  }
  // The exchange leaves prepared_ empty, so a second call without a new PrepareLoad would put in
  // an empty scene.
  void ReplaceContent() override { scene_.ReplaceContent(std::exchange(prepared_, {})); }

  bool ReadJson(const std::string& path, json& out, std::string& error) const override {
    return ReadJsonFile(path, out, error);
  }

  std::unique_ptr<SceneObject> Copy(SceneObject& original, std::vector<std::string>& errors) override {
    // Serialising fills this list with objects outside the copied tree, and the JSON refers to
    // them by index. The same list, unchanged, has to go to InstantiateObject.
    std::vector<Handle<SceneObject>> externals;
    SaveContext save{&original, &externals, false};
    json data = SceneLoader::Serialize(original, save);
    return SceneLoader::InstantiateObject(&engine_, data, externals, errors);
  }
  std::unique_ptr<SceneObject> FromTemplate(const std::string& path,
                                            std::vector<std::string>& errors) override {
    return SceneLoader::InstantiateTemplate(engine_, path, errors);
  }

 private:
  Engine& engine_;
  Scene scene_;
  std::vector<std::unique_ptr<SceneObject>> prepared_;
};

// The initialiser exists for its side effect of installing the factory; the comma expression gives
// the constant its value whatever Install returns.
[[maybe_unused]] const bool gEngineSceneInstalled =
    (SceneHost::Install(
         [](Engine& engine) -> std::unique_ptr<SceneHost> { return std::make_unique<EngineScene>(engine); }),
     true);

}  // namespace
}  // namespace platform
