#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

// A rigid body on a scene object: its colliders and those of children without a Body of their own.
// The world pushes code-set transforms to it before each step and pulls its motion back after it.
// Fields are the content's starting values; at run time use the operations.
class Body final : public Component {
 public:
  BodyType bodyType = BodyType::Dynamic;
  float mass = 1;  // whole-body mass, whatever the colliders' sizes
  float gravityScale = 1;
  float linearDamping = 0;
  float angularDamping = 0;
  bool freezeRotation = false;
  bool continuous = false;  // swept collision for fast bodies

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);                         // non-finite values are refused with a warning
  float angularVelocity() const;                    // degrees per second
  void SetAngularVelocity(float degreesPerSecond);  // 0 while rotation is frozen
  // An impulse at the centre of mass, in mass × units per second.
  void AddImpulse(Vec2 impulse);
  void AddForce(Vec2 force);

  BodyType type() const { return bodyType; }
  void SetBodyType(BodyType t);
  bool IsKinematic() const { return bodyType == BodyType::Kinematic; }
  // On: kinematic (hangs where it is, still moved by code). Off: dynamic again.
  void SetKinematic(bool on);
  void SetMass(float m);
  void SetGravityScale(float s);
  void SetLinearDamping(float d);
  void SetFreezeRotation(bool on);
  // Frees every constraint: rotation is free again.
  void RemoveConstraints() { SetFreezeRotation(false); }
  bool IsAwake() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnObjectChanged() override;
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  int32_t slot_ = -1;
  Vec2 pendingVelocity_;
  float pendingAngular_ = 0;
};

}  // namespace platform
