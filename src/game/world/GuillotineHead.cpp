/*
 * Kills what enters the blade's trigger, provided that the Guillotine looked up from its parents
 * on the first frame is Ready at that moment.
 */
#include "game/world/GuillotineHead.h"

#include "game/player/IKillable.h"
#include "game/world/Guillotine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(GuillotineHead, "GuillotineHead") {}

void GuillotineHead::OnFirstFrame() {
  if (Guillotine* g = object().GetComponentInParent<Guillotine>()) guillotine = g->handle<Guillotine>();
}

void GuillotineHead::OnTriggerEnter(platform::Collider& other) {
  // If no guillotine was found, the handle is empty and the blade stays harmless.
  if (!guillotine || guillotine->guillotineState != Guillotine::GuillotineState::Ready) return;
  if (IKillable* victim = KillableOn(other.object())) victim->OnDeath();
}

}  // namespace game
