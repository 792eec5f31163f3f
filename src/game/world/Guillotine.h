#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {
class AnimationController;
}

namespace game {

// A blade on its own looping animation; the animation's events say when it is dangerous.
class Guillotine : public platform::Component {
 public:
  enum class GuillotineState { Waiting = 0, Ready = 1 };

  GuillotineState guillotineState = GuillotineState::Waiting;
  float speed = 1;  // the animation's playback speed

  // Animation events: from Ready on the blade kills, from Wait on it is harmless.
  void Wait();
  void Ready();

  void OnFirstFrame() override;

 private:
  platform::Handle<platform::AnimationController> myAnimator;
};

}  // namespace game

template <>
struct platform::EnumNames<game::Guillotine::GuillotineState> {
  static std::vector<std::string> Names() { return {"Waiting", "Ready"}; }
};
