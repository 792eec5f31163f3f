#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class ParticleEmitter;
}

namespace game {

// A grass patch that rustles when anything that can be killed walks through its trigger area.
class GrassHopping : public platform::Component {
 public:
  platform::Handle<platform::ParticleEmitter> particle;  // may be left empty

  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
