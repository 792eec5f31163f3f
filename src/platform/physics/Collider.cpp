/*
 * Ties a collider's lifecycle to its PhysicsWorld slot: creation takes it, enabling and disabling
 * switch it, object changes mark it for the next sync, and destruction frees it, after which
 * body() gives null.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

Body* Collider::body() const {
  return world_ && slot_ >= 0 ? world_->BodyOfCollider(slot_) : nullptr;
}

void Collider::OnCreate() {
  world_ = &engine().Get<PhysicsWorld>();
  slot_ = world_->AddCollider(*this);
  WatchObject(true);
}

void Collider::OnObjectChanged() {
  if (world_) world_->ColliderTouched(slot_);
}

void Collider::OnEnable() {
  if (world_) world_->ColliderSwitched(slot_, true);
}

void Collider::OnDisable() {
  if (world_) world_->ColliderSwitched(slot_, false);
}

void Collider::OnDestroy() {
  WatchObject(false);
  if (world_) world_->RemoveCollider(slot_);
  slot_ = -1;
}

}  // namespace platform
