/*
 * Moves the object by hand on each late tick until a contact or the lifetime timer calls
 * DestroySelf, whichever comes first; ended_ makes the later one do nothing.
 */
#include "game/creatures/Projectile.h"

#include <cmath>

#include "game/core/LevelContext.h"
#include "game/creatures/CreatureDeath.h"
#include "game/player/IKillable.h"
#include "platform/core/Engine.h"
#include "platform/physics/Contact.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

using platform::Vec2;

REGISTER_COMPONENT(Projectile, "Projectile") {
  type.Field("speed", &Projectile::speed).Field("lifetime", &Projectile::lifetime);
}

void Projectile::OnFirstFrame() {
  CallLater([this] { DestroySelf(); }, lifetime);
}

void Projectile::OnLateTick() {
  if (ended_) return;
  const float r = object().rotation() * platform::kDegToRad;
  const Vec2 forward(std::cos(r), std::sin(r));
  platform::Vec3 p = object().position();
  // Scaled by frame time: at rotation 90, speed 2 and a 0.02 s frame, the step is about (0, 0.04).
  const Vec2 step = forward * (speed * time().deltaTime);
  object().SetPosition(platform::Vec3(p.x + step.x, p.y + step.y, p.z));
}

void Projectile::OnContactBegin(const platform::Contact& contact) {
  // Two touches in one physics step: only the first one is a hit.
  if (ended_) return;
  if (auto* victim = contact.otherObject->GetComponent<IKillable>()) victim->OnDeath();
  DestroySelf();
}

void Projectile::DestroySelf() {
  if (ended_) return;
  // Set before the effect and the removal, so a contact or timer arriving afterwards cannot spawn
  // a second effect.
  ended_ = true;
  death::SpawnEffect(*this, &GameAssets::projectilePFX, object().position());
  scene().Destroy(object());
}

}  // namespace game
