#pragma once

namespace platform {
class AnimationController;
class Body;
class Engine;
class ParticleEmitter;
class SceneObject;
}  // namespace platform

namespace game {

// What the creatures that hop along the ground share.
namespace hopping {

inline constexpr float kGroundRayLength = 0.2f;
inline constexpr int kGroundRayMask = -5;  // every layer but layer 2

// Whether ground lies just below `point`; false without a point.
bool GroundBelow(platform::Engine& engine, const platform::SceneObject* point);

// One hop: the dust and the animator's "Jump" (each if there is one), and an impulse of `force` up
// and along `x` (its sign; 0 hops straight up).
void Hop(platform::Body* body, platform::AnimationController* animator, platform::ParticleEmitter* dust,
         float x, float force);

}  // namespace hopping
}  // namespace game
