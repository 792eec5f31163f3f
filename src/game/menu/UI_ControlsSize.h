#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

// Sizes the on-screen controls below its object for small and large phones: each control grows or
// shrinks about its own corner, and its distance from the screen's edge with it, so thumbs find it
// in the same place. The joystick's reach follows its size.
class UI_ControlsSize : public platform::Component {
 public:
  void SetScale(float s);
  float scale() const { return scale_; }

  void OnFirstFrame() override;

 private:
  struct Base {
    platform::Handle<platform::SceneObject> object;
    platform::Vec2 position, scale;
    float joystickRadius = 0;
  };
  void TakeBase();
  std::vector<Base> base_;
  bool hasBase_ = false;
  float scale_ = 1;
};

}  // namespace game
