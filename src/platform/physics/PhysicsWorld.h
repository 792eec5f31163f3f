#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/Contact.h"

class b2World;
class b2Body;

namespace platform {

class Body;
class Collider;

// The closest hit of a ray; pointers valid for this call only.
struct RayHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's object
  Vec2 point;
  Vec2 normal;
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

// The 2D physics world: owns the simulation and the collision matrix of layers 0-31.
//
// One physics step: Sync (attach colliders to their bodies, push transforms that code moved), the
// simulation step, pull moved bodies back to their objects, then dispatch the contacts and trigger
// events queued during the step. Events go to the enabled components of the collider's object and of
// its body's object. While dispatching, callbacks may destroy, clone, move, switch colliders and load
// scenes: the world is unlocked and every reference is re-checked before each call.
//
// Event rules: contact begin/end and trigger enter/leave fire once per touch. Trigger stay fires on
// every step at whose end the pair overlaps, the entering step included. A collider switched off
// ends its touches: the other side gets end/leave, the switched-off side nothing. A destroyed
// collider takes part in no further event on either side.
class PhysicsWorld final : public EngineService {
 public:
  static constexpr float kDefaultGravity = -9.81f;
  static constexpr const char* kSettingsFile = "physics.json";

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  const char* Name() const override { return "PhysicsWorld"; }
  void PhysicsStep(float step) override;
  void SceneLoaded() override;
  void Dump(json& out) const override;

  Vec2 gravity() const;
  void SetGravity(Vec2 g);

  // Collision matrix; every pair collides unless content or code says otherwise.
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  // Layer number by its content name, or -1.
  int LayerByName(const std::string& name) const;
  // Reads {"gravity": [x, y], "layers": [names by number], "ignore": [[a, b], ...]} (names or
  // numbers); bad entries are logged and skipped.
  void ApplySettings(const json& doc, const std::string& label);

  // The closest collider on the ray from `origin` along `direction` within `distance` whose layer is
  // in `layerMask`. Trigger areas are skipped unless asked for; a ray that starts inside a shape
  // does not see that shape.
  RayHit RayCast(Vec2 origin, Vec2 direction, float distance, int layerMask = kAllLayers,
                 bool hitTriggers = false);
  // Every collider (trigger areas too) that overlaps the circle, in a stable order.
  std::vector<Collider*> OverlapCircle(Vec2 point, float radius, int layerMask = kAllLayers);

  // Brings the simulation up to date with the scene; the step and the queries call it. Only what
  // changed since the last call is visited: bodies and colliders whose objects moved, changed layer,
  // switched or went, and those whose body came or went. The step also reads every collider's
  // trigger, friction and bounciness, so that code may set those fields directly.
  void Sync();

  // The simulation itself, for tools and the benchmark.
  b2World& simulation();
  int bodyCount() const;
  int colliderCount() const;

 private:
  friend class Body;
  friend class Collider;
  struct Impl;

  int32_t AddBody(Body& b);
  void RemoveBody(int32_t slot);
  void BodySwitched(int32_t slot, bool on);
  b2Body* SimBody(int32_t slot) const;
  void BodyChanged(int32_t slot);  // mass, rotation freeze or type changed
  int32_t AddCollider(Collider& c);
  void RemoveCollider(int32_t slot);
  void ColliderSwitched(int32_t slot, bool on);
  Body* BodyOfCollider(int32_t slot) const;
  void BodyTouched(int32_t slot);
  void ColliderTouched(int32_t slot);

  Engine& engine_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
