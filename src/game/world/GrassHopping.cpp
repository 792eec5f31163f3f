/*
 * Plays the grass animation and the particles each time a collider whose object carries IKillable
 * enters the trigger; other colliders are ignored.
 */
#include "game/world/GrassHopping.h"

#include "game/player/IKillable.h"
#include "platform/animation/AnimationController.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(GrassHopping, "GrassHopping") {
  type.Field("particle", &GrassHopping::particle);
}

void GrassHopping::OnTriggerEnter(platform::Collider& other) {
  if (!other.object().GetComponent<IKillable>()) return;
  // Animator and particles are independent: either may be absent and the other still plays.
  if (auto* animator = object().GetComponent<platform::AnimationController>()) animator->FireTrigger("Move");
  if (particle) particle->Play();
}

}  // namespace game
