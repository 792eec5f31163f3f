#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace game {

class Guillotine;

// The blade's trigger area: kills what enters it while its guillotine is Ready. Something already
// inside when the blade turns dangerous is spared until it enters again.
class GuillotineHead : public platform::Component {
 public:
  void OnFirstFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Handle<Guillotine> guillotine;
};

}  // namespace game
