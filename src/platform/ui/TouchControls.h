#pragma once

namespace platform {

class Engine;

// Whether the on-screen touch controls show. The input service decides (a finger shows them, keys and
// pads hide them); it sits above the interface, which finds it among the engine's services by this.
class TouchControls {
 public:
  virtual bool touchControlsShown() const = 0;

 protected:
  ~TouchControls() = default;
};

// The engine's service that decides about the touch controls, or null when it has none.
const TouchControls* FindTouchControls(const Engine& engine);

}  // namespace platform
