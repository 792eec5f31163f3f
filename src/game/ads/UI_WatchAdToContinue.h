#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class Button;
}

namespace game {

// The death panel's button that offers a rewarded video to go on with five hearts from the
// checkpoint. It stays dimmed while no video is ready, and is left out when the build shows no
// advertisements.
class UI_WatchAdToContinue : public platform::Component {
 public:
  static constexpr int kContinueHearts = 5;

  void OnFirstFrame() override;
  void OnLateTick() override;

  // The continue reward: hearts, respawn at the checkpoint, death panel hidden.
  static void ContinueReward(platform::Engine& engine);

 private:
  void Clicked();
  platform::Handle<platform::Button> button;
};

}  // namespace game
