#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace demo {

// Keeps its object (a camera) on a target, eased, inside horizontal and vertical bounds (the lands and
// the sandbox follow the hero with it). The view leads the way the target faces (its horizontal scale's
// sign), easing over a turn. Vertically it holds the height the hero last stood at, so a jump does not
// bob it: it follows a landing higher or lower, and at once when the hero would leave the view's lower
// (or upper) margin. A target that is not the hero is followed in both directions alike.
class CameraFollow : public platform::Component {
 public:
  static constexpr float kOutOfBounds = 20;     // units beyond the bounds: out of sight, not followed
  static constexpr float kTargetHeight = 1.6f;  // the hero's height above its origin (the feet)

  std::string targetTag = "Player";
  platform::Vec2 offset{0, 1};
  float smoothing = 6;  // per second: higher follows tighter
  platform::Vec2 minPosition{-1e6f, -1e6f};
  platform::Vec2 maxPosition{1e6f, 1e6f};
  float lookAhead = 3;         // units ahead of the target in the way it faces (about 2 at a walk)
  float leadSmoothing = 1.5f;  // per second: how quickly the lead swings over after a turn
  float margin = 1.5f;         // units inside the view's top and bottom the hero never passes

  float lead() const { return lead_; }

  void OnFirstFrame() override;
  void OnLateTick() override;

 private:
  platform::Vec2 Goal() const;
  float Facing() const;
  platform::Handle<platform::SceneObject> target_;
  float lead_ = 0;
  float standY_ = 0;  // the height the hero last stood at (drawn), the view's vertical anchor
};

}  // namespace demo
