#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace platform {

using json = nlohmann::json;

// A subsystem the frame loop drives (input, physics world, animation, sound, drawing). Each hook is
// one phase of the frame order in Engine.cpp.
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual const char* Name() const = 0;
  virtual void BeginFrame() {}                 // input
  virtual void PhysicsStep(float /*step*/) {}  // after the components' physics ticks
  virtual void Animate(float /*dt*/) {}        // after late ticks
  virtual void EndOfFrame() {}                 // after destroys and scene loads
  virtual void Render() {}
  virtual void SceneLoaded() {}  // a new scene's objects exist and were created
  // Before a scene replaces the running one: its objects are built, and `componentTypes` names every
  // type of component in it (sorted, each once). An error added refuses the load, as a file error does.
  virtual void CheckScene(const std::string& /*label*/, const std::vector<std::string>& /*componentTypes*/,
                          std::vector<std::string>& /*errors*/) const {}
  virtual void Dump(json& /*out*/) const {}  // headless runner's snapshot
};

}  // namespace platform
