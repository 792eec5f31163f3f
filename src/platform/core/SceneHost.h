#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform {

using json = nlohmann::json;
class Engine;
class Scene;

// The engine's scene as its frame order sees it: the phases it runs, the loads it asks for and the
// content files it reads. The scene and its loader sit above core, so the layer that sees both makes
// the host (serialization/EngineScene.cpp) and installs its maker at start-up.
class SceneHost {
 public:
  virtual ~SceneHost() = default;
  virtual Scene& scene() = 0;

  virtual void RunFirstFrames() = 0;
  virtual void RunPhysicsTicks() = 0;
  virtual void RunFrameTicks() = 0;
  virtual void RunRoutinesAndCalls(float dt) = 0;
  virtual void RunLateTicks() = 0;
  virtual void ApplyDestroys() = 0;

  // Builds a scene's objects off-scene from its inline `document`, else from its `file`; false with
  // the errors, the running scene untouched.
  virtual bool PrepareLoad(const json* document, const std::string& file, const std::string& label,
                           json& settings, std::vector<std::string>& errors) = 0;
  // Puts what PrepareLoad built in place of everything not kept across loads.
  virtual void ReplaceContent() = 0;

  // A JSON content file (the scene list, a template); false with `error`, which does not repeat the path.
  virtual bool ReadJson(const std::string& path, json& out, std::string& error) const = 0;

  using Maker = std::unique_ptr<SceneHost> (*)(Engine& engine);
  static void Install(Maker maker);
  static std::unique_ptr<SceneHost> Make(Engine& engine);
};

}  // namespace platform
