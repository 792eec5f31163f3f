#pragma once

namespace platform {

// Whether the on-screen touch controls show. The input service decides (a finger shows them, keys and
// pads hide them); it sits above the interface, which finds it among the engine's services by this.
class TouchControls {
 public:
  virtual bool touchControlsShown() const = 0;

 protected:
  ~TouchControls() = default;
};

}  // namespace platform
