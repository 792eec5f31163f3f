/*
 * Checks the values of a Body component and passes them on to its Box2D body, which PhysicsWorld
 * owns and finds by slot_. OnCreate repairs the fields and then takes a slot; from there on the
 * setters write to the simulation body. Before creation and after destruction no simulation body
 * is found, so velocity changes gather in pendingVelocity_ and pendingAngular_, which AddBody
 * reads as starting values. Moves of the scene object are only marked here and are pushed at the
 * world's next sync.
 */
#include "platform/physics/Body.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {

// The names stand in the order of the BodyType enumerators, so a new enumerator needs its name at
// the same place.
template <>
struct EnumNames<BodyType> {
  static std::vector<std::string> Names() { return {"Dynamic", "Kinematic", "Static"}; }
};

// Fields are bound straight to the members, past the checks in the setters. That is why OnCreate
// checks the loaded values again.
REGISTER_COMPONENT(Body, "Body") {
  type.Field("bodyType", &Body::bodyType)
      .Field("mass", &Body::mass)
      .Field("gravityScale", &Body::gravityScale)
      .Field("linearDamping", &Body::linearDamping)
      .Field("angularDamping", &Body::angularDamping)
      .Field("freezeRotation", &Body::freezeRotation)
      .Field("continuous", &Body::continuous)
      .Operation("RemoveConstraints", &Body::RemoveConstraints)
      .Operation("SetKinematic", &Body::SetKinematic);
}

void Body::OnCreate() {
  const std::string& name = object().name();
  // The negated comparison also catches NaN, which fails every comparison; isfinite then catches
  // infinity.
  if (!(mass > 0) || !std::isfinite(mass)) {
    Log::Warning("Body on \"{}\": mass {} must be positive; 1 used", name, mass);
    mass = 1;
  }
  if (!std::isfinite(gravityScale)) {
    Log::Warning("Body on \"{}\": gravityScale is not a number; 1 used", name);
    gravityScale = 1;
  }
  if (!(linearDamping >= 0) || !std::isfinite(linearDamping)) {
    Log::Warning("Body on \"{}\": linearDamping {} must be 0 or more; 0 used", name, linearDamping);
    linearDamping = 0;
  }
  if (!(angularDamping >= 0) || !std::isfinite(angularDamping)) angularDamping = 0;
  world_ = &engine().Get<PhysicsWorld>();
  // AddBody copies the fields into the simulation body, so the repairs above have to come first.
  slot_ = world_->AddBody(*this);
  WatchObject(true);
}

void Body::OnObjectChanged() {
  if (world_) world_->BodyTouched(slot_);
}

// AddBody creates the simulation body disabled; this hook is what lets it take part in steps.
void Body::OnEnable() {
  if (world_) world_->BodySwitched(slot_, true);
}

void Body::OnDisable() {
  if (world_) world_->BodySwitched(slot_, false);
}

void Body::OnDestroy() {
  WatchObject(false);
  if (world_) world_->RemoveBody(slot_);
  // With -1 SimBody finds nothing, so later calls fall back to the pending values instead of
  // reaching whichever body takes the slot next.
  slot_ = -1;
}

Vec2 Body::velocity() const {
  b2Body* b = world_ ? world_->SimBody(slot_) : nullptr;
  return b ? Vec2{b->GetLinearVelocity().x, b->GetLinearVelocity().y} : pendingVelocity_;
}

void Body::SetVelocity(Vec2 v) {
  if (!Finite(v)) {
    Log::Warning("Body on \"{}\": velocity ({}, {}) is not a number; unchanged", object().name(), v.x, v.y);
    return;
  }
  if (b2Body* b = world_ ? world_->SimBody(slot_) : nullptr) {
    b->SetLinearVelocity(b2Vec2(v.x, v.y));
    // Box2D itself wakes a body only for a non-zero velocity; this wakes it for zero as well.
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
  } else {
    pendingVelocity_ = v;
  }
}

float Body::angularVelocity() const {
  b2Body* b = world_ ? world_->SimBody(slot_) : nullptr;
  return b ? b->GetAngularVelocity() * kRadToDeg : pendingAngular_;
}

void Body::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) {
    Log::Warning("Body on \"{}\": angular velocity is not a number; unchanged", object().name());
    return;
  }
  if (freezeRotation) degreesPerSecond = 0;  // the simulation would still turn a frozen body by it
  if (b2Body* b = world_ ? world_->SimBody(slot_) : nullptr)
    b->SetAngularVelocity(degreesPerSecond * kDegToRad);
  else
    pendingAngular_ = degreesPerSecond;
}

void Body::AddImpulse(Vec2 impulse) {
  if (!Finite(impulse)) {
    Log::Warning("Body on \"{}\": impulse ({}, {}) is not a number; ignored", object().name(), impulse.x,
                 impulse.y);
    return;
  }
  // Without a simulation body the impulse becomes a velocity change at once: (4, 0) on mass 2 adds
  // (2, 0) to the pending velocity.
  if (b2Body* b = world_ ? world_->SimBody(slot_) : nullptr)
    b->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
  else
    pendingVelocity_ += impulse / mass;
}

void Body::AddForce(Vec2 force) {
  if (!Finite(force)) {
    Log::Warning("Body on \"{}\": force is not a number; ignored", object().name());
    return;
  }
  // A force acts over the coming step, so unlike an impulse it is not kept when there is no
  // simulation body.
  if (b2Body* b = world_ ? world_->SimBody(slot_) : nullptr)
    b->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Body::SetBodyType(BodyType t) {
  bodyType = t;
  b2Body* b = world_ ? world_->SimBody(slot_) : nullptr;
  if (!b) return;
  b2BodyType bt = t == BodyType::Kinematic ? b2_kinematicBody
                  : t == BodyType::Static  ? b2_staticBody
                                           : b2_dynamicBody;
  if (b->GetType() == bt) return;
  b->SetType(bt);
  // SetType makes Box2D work out the mass from the fixtures again; BodyChanged puts the
  // component's mass back.
  world_->BodyChanged(slot_);
  if (bt != b2_staticBody) b->SetAwake(true);
}

void Body::SetKinematic(bool on) {
  SetBodyType(on ? BodyType::Kinematic : BodyType::Dynamic);
}

void Body::SetMass(float m) {
  if (!(m > 0) || !std::isfinite(m)) {
    Log::Warning("Body on \"{}\": mass {} must be positive; unchanged", object().name(), m);
    return;
  }
  mass = m;
  // BodyChanged reads the mass field, so it must be stored first.
  if (world_) world_->BodyChanged(slot_);
}

void Body::SetGravityScale(float s) {
  if (!std::isfinite(s)) {
    Log::Warning("Body on \"{}\": gravityScale is not a number; unchanged", object().name());
    return;
  }
  gravityScale = s;
  if (b2Body* b = world_ ? world_->SimBody(slot_) : nullptr) {
    b->SetGravityScale(s);
    // Gravity is not applied to a sleeping body, so without waking it the new scale would have no
    // effect yet.
    b->SetAwake(true);
  }
}

void Body::SetLinearDamping(float d) {
  if (!(d >= 0) || !std::isfinite(d)) {
    Log::Warning("Body on \"{}\": linearDamping {} must be 0 or more; unchanged", object().name(), d);
    return;
  }
  linearDamping = d;
  if (b2Body* b = world_ ? world_->SimBody(slot_) : nullptr) b->SetLinearDamping(d);
}

void Body::SetFreezeRotation(bool on) {
  freezeRotation = on;
  if (b2Body* b = world_ ? world_->SimBody(slot_) : nullptr) {
    b->SetFixedRotation(on);
    // A change of fixed rotation also resets the mass data in Box2D, so the set mass is applied
    // again.
    world_->BodyChanged(slot_);
  }
}

bool Body::IsAwake() const {
  b2Body* b = world_ ? world_->SimBody(slot_) : nullptr;
  return b && b->IsAwake();
}

}  // namespace platform
