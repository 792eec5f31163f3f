#include "game/player/Carriable.h"

#include "game/core/FuncTimer.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "game/player/CarrierManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"

namespace game {

using platform::Handle;
using platform::SceneObject;

namespace {
// "ThrowSpeed" as a factor; an unknown setting gives 0, so throws only rise and fall.
float ThrowSpeedFactor(int setting) {
  switch (setting) {
    case 0:
      return 0.5f;
    case 1:
      return 1.0f;
    case 2:
      return 1.5f;
    default:
      return 0.0f;
  }
}
}  // namespace

void Carriable::OnFirstFrame() {
  auto* prefs = &engine().Get<platform::Preferences>();
  extraMultiplier_ = ThrowSpeedFactor(prefs ? prefs->GetInt("ThrowSpeed", 1) : 1);
  if (auto* b = object().GetComponent<platform::Body>()) body_ = b->handle<platform::Body>();
  if (auto* c = object().GetComponent<platform::BoxCollider>())
    myCollider_ = c->handle<platform::BoxCollider>();
  if (SceneObject* p = scene().FindWithTag("Player")) playerTransform_ = p->handle();
}

void Carriable::Equip() {
  if (myCollider_) myCollider_->SetEnabled(false);
  if (body_) body_->SetFreezeRotation(true);
}

void Carriable::Drop() {
  if (myCollider_) myCollider_->SetEnabled(true);
  if (body_) body_->RemoveConstraints();
}

void Carriable::Throw(float multiplier) {
  if (body_) body_->RemoveConstraints();
  Handle<platform::BoxCollider> collider = myCollider_;
  FuncTimer::Create(
      scene(),
      [collider] {
        if (collider) collider->SetEnabled(true);
      },
      kColliderDelay);
  isThrowing = true;
  if (playerTransform_) {
    const float facing = playerTransform_->localScale().x;
    if (facing < 0)
      direction_ = -1;
    else if (facing > 0)
      direction_ = 1;
  }
  throwingForce = multiplier;
  if (body_) {
    const float physicsStep = time().fixedDeltaTime;
    body_->SetVelocity({0, 0});
    body_->SetVelocity(
        {extraMultiplier_ * (force * physicsStep * multiplier) * static_cast<float>(direction_), kThrowLift});
  }
  // Knows nothing of this object: it ends the throw even if the object is gone by then. It leaves a
  // state alone that something else already moved on (a finished quest, then a new pick-up).
  FuncTimer::Create(
      scene(),
      [level = &Level(*this)] {
        CarrierManager* carrier = level->carrier();
        if (carrier && carrier->carrierState == CarrierState::Throwing)
          carrier->carrierState = CarrierState::Empty;
      },
      kThrowingTime);
}

bool Carriable::IsThrownHit() const {
  return isThrowing && Level(*this).carrier() &&
         Level(*this).carrier()->carrierState == CarrierState::Throwing;
}

void Carriable::OnContactBegin(const platform::Contact&) {
  if (IsThrownHit()) isThrowing = false;
}

void Carriable::RemoveFromList() {
  if (CarrierManager* carrier = Level(*this).carrier()) carrier->RemoveCarriable(*this);
}

void Carriable::QuestFinished() {
  PlayerController* player = nullptr;
  if (playerTransform_) player = playerTransform_->GetComponent<PlayerController>();
  if (!player) player = scene().FindComponent<PlayerController>();
  if (player) {
    // Whatever else the hands held falls to the ground instead of floating without a collider.
    if (Carriable* other = player->myCargo.get(); other && other != this) other->Drop();
    player->ResetThrowingState();
  }
  if (CarrierManager* carrier = Level(*this).carrier()) carrier->carrierState = CarrierState::Empty;
  RemoveFromList();
  scene().Destroy(object());
}

}  // namespace game
