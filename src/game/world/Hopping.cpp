/*
 * Holds the stateless ground test and hop impulse that the hopping creatures call when their
 * countdown ends.
 */
#include "game/world/Hopping.h"

#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"

namespace game::hopping {

using platform::Vec2;

bool GroundBelow(platform::Engine& engine, const platform::SceneObject* point) {
  if (!point) return false;
  auto& world = engine.Get<platform::PhysicsWorld>();
  return static_cast<bool>(
      world.RayCast(point->position().xy(), Vec2(0, -1), kGroundRayLength, kGroundRayMask));
}

void Hop(platform::Body* body, platform::AnimationController* animator, platform::ParticleEmitter* dust,
         float x, float force) {
  if (dust) dust->Play();
  if (animator) animator->FireTrigger("Jump");
  // The impulse's length is force, and the size of x sets its slope: x = 1 gives 0.71 of the force
  // both along and up, x = 2 gives 0.89 along and 0.45 up.
  if (body) body->AddImpulse(Vec2(x, 1).Normalized() * force);
}

}  // namespace game::hopping
