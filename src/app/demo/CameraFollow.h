#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

namespace demo {

// Keeps its object (a camera) on a target, eased, inside horizontal and vertical bounds. The sandbox
// uses it; levels move their cameras screen by screen instead.
class CameraFollow : public platform::Component {
 public:
  static constexpr float kOutOfBounds = 20;  // units beyond the bounds: out of sight, not followed

  std::string targetTag = "Player";
  platform::Vec2 offset{0, 1};
  float smoothing = 6;  // per second: higher follows tighter
  platform::Vec2 minPosition{-1e6f, -1e6f};
  platform::Vec2 maxPosition{1e6f, 1e6f};

  void OnFirstFrame() override;
  void OnLateTick() override;

 private:
  platform::Vec2 Goal() const;
  platform::Handle<platform::SceneObject> target_;
};

}  // namespace demo
