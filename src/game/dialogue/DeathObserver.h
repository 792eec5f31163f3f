#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace game {

class NPCController;

// Watches one character; once it is gone, completes the scene's crusher quest, and again every
// check after that (the crusher takes a repeated completion).
class DeathObserver : public platform::Component {
 public:
  static constexpr float kCheckInterval = 1.5f;

  platform::Handle<NPCController> killable;
  float timer = kCheckInterval;

  void OnFrameTick() override;

 private:
  bool warned_ = false;
};

}  // namespace game
