/*
 * Ties a collider's lifetime hooks to its slot in PhysicsWorld: creation obtains the slot,
 * enabling and disabling switch it, and destruction releases it and forgets the index.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

Body* Collider::body() const { return world_ && slot_ >= 0 ? world_->BodyOfCollider(slot_) : nullptr; }

void Collider::OnCreate() {
  world_ = &engine().Get<PhysicsWorld>();
  slot_ = world_->AddCollider(*this);
}

void Collider::OnEnable() {
  if (world_) world_->ColliderSwitched(slot_, true);
}

void Collider::OnDisable() {
  if (world_) world_->ColliderSwitched(slot_, false);
}

void Collider::OnDestroy() {
  if (world_) world_->RemoveCollider(slot_);
  slot_ = -1;
}

}  // namespace platform
