#pragma once

namespace platform {

class SceneObject;

// A component told when an animation controller enters or leaves a state it is attached to. A
// definition attaches a hook to a state by its registered type name ("hooks": ["BossFlies"]); when the
// controller binds, it uses the first component of that type on its own object, or adds one. One
// instance serves every state of the controller that names its type. Hooks run inside the animation
// phase of the frame and may fire triggers, move objects and destroy.
class AnimationStateHook {
 public:
  virtual ~AnimationStateHook() = default;
  virtual void StateEntered(SceneObject& /*controllerObject*/) {}
  virtual void StateLeft(SceneObject& /*controllerObject*/) {}
};

}  // namespace platform
