#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class AnimationController;
}

namespace game {

// A one-shot floor button: the player stepping on it opens `platform` and the button goes.
class PlatformButton : public platform::Component {
 public:
  platform::Handle<platform::SceneObject> platform;

  void OnFirstFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Handle<platform::AnimationController> animator;
  bool used_ = false;  // two of the player's colliders may land in one step
};

}  // namespace game
