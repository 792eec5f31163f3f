#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationDefinition.h"
#include "platform/core/Engine.h"

namespace platform {

class AnimationController;

// Advances every enabled animation controller in the animation phase of the frame (after late ticks)
// with the scaled frame time, and keeps the parsed definitions, each file read once per engine.
class AnimationService : public EngineService {
 public:
  explicit AnimationService(Engine& engine) : engine_(engine) {}
  const char* Name() const override { return "animation"; }

  // Null with `errors` filled when the file is unusable; a failed file is not retried.
  std::shared_ptr<const AnimationDefinition> Load(const std::string& path, std::vector<std::string>& errors);

  void Add(AnimationController& c);
  void Remove(AnimationController& c);
  size_t ControllerCount() const;

  void Animate(float dt) override;
  void Dump(json& out) const override;

 private:
  struct Cached {
    std::shared_ptr<const AnimationDefinition> def;
    std::vector<std::string> errors;
  };
  Engine& engine_;
  std::map<std::string, Cached> cache_;
  std::vector<AnimationController*> controllers_;  // removed ones are null until the pass ends
  bool animating_ = false;
  bool holes_ = false;
};

}  // namespace platform
