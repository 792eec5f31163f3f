#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform {

using json = nlohmann::json;

// A subsystem the frame loop drives (input, physics world, animation, sound, drawing). Each hook is
// one phase of the frame order in Engine.cpp.
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual const char* Name() const = 0;
  virtual void BeginFrame() {}               // input
  virtual void PhysicsStep(float /*step*/) {}  // after the components' physics ticks
  virtual void Animate(float /*dt*/) {}      // after late ticks
  virtual void EndOfFrame() {}               // after destroys and scene loads
  virtual void Render() {}
  virtual void SceneLoaded() {}              // a new scene's objects exist and were created
  virtual void Dump(json& /*out*/) const {}  // headless runner's snapshot
};

}  // namespace platform
