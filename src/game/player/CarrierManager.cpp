#include "game/player/CarrierManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/core/LevelContext.h"
#include "game/core/UIManager.h"
#include "game/player/Carriable.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"

namespace game {

using platform::SceneObject;
using platform::Vec2;

void DescribeCarrierManager(platform::ComponentTypeBuilder<CarrierManager>& type) {
  type.Field("carrierState", &CarrierManager::carrierState)
      .State("isCalculatingThrow",
             [](const CarrierManager& c) { return platform::json(c.isCalculatingThrow_); })
      .State("isThrowed", [](const CarrierManager& c) { return platform::json(c.isThrowed_); })
      .State("throwMultiplier", [](const CarrierManager& c) { return platform::json(c.throwMultiplier_); })
      .State("registered", [](const CarrierManager& c) { return platform::json(c.registeredCount()); })
      .Operation("ThrowButtonDown", &CarrierManager::ThrowButtonDown)
      .Operation("ThrowButtonUp", &CarrierManager::ThrowButtonUp);
}

REGISTER_COMPONENT(CarrierManager, "CarrierManager") {
  DescribeCarrierManager(type);
}

void CarrierManager::OnCreate() {
  Level(*this).Join(handle<CarrierManager>());
}

void CarrierManager::OnFirstFrame() {
  if (SceneObject* p = scene().FindWithTag("Player")) {
    playerTransform_ = p->handle();
    if (auto* pc = p->GetComponent<PlayerController>()) playerScript_ = pc->handle<PlayerController>();
  }
  // The list is made once: objects cloned later are never picked up.
  for (Carriable* c : scene().FindComponents<Carriable>()) carriables_.push_back(c->handle<Carriable>());
}

void CarrierManager::OnFrameTick() {
  RecoverFromLostCargo();
  ReadKeyboard();
  if (!isCalculatingThrow_) return;
  // The charge follows the time held: up in a quarter second from the press, down in the next, empty
  // for the second half, and round again. A tap always throws gently.
  const double phase = (time().time - chargeStart_) * 2.0 * std::numbers::pi;
  throwMultiplier_ = std::clamp(static_cast<float>(std::sin(phase)), 0.0f, 1.0f);
  if (Level(*this).hud() && Level(*this).hud()->throwBarImage)
    Level(*this).hud()->throwBarImage->SetFill(throwMultiplier_);
}

// F and the pad's B are the same button as the on-screen one. A press is not taken while the hero is
// frozen by a dialogue or the game is paused; a release always is, so a charging bar never sticks.
void CarrierManager::ReadKeyboard() {
  auto* input = engine().Service<platform::Input>();
  if (!input) return;
  const bool frozen = time().timeScale == 0 || (playerScript_ && playerScript_->stopMoving);
  if (input->PlayPressed(platform::Action::Throw) && !frozen) ThrowButtonDown();
  if (input->ActionReleased(platform::Action::Throw)) ThrowButtonUp();
}

// A carried object can be destroyed in the hands (a projectile, a crusher, a kill zone); without this
// the carrier would stay Equiped with nothing to throw and ignore the button for good.
void CarrierManager::RecoverFromLostCargo() {
  // Destroyed in the hands after something else already emptied the state: the hands still hold it.
  if (playerScript_ && playerScript_->myCargo.raw() && !playerScript_->myCargo &&
      carrierState != CarrierState::Equiped)
    playerScript_->ResetThrowingState();
  if (carrierState != CarrierState::Equiped) {
    if (isCalculatingThrow_) {  // the hands were emptied from outside while the bar was charging
      isCalculatingThrow_ = false;
      if (UIManager* hud = Level(*this).hud()) hud->ActivateThrowBar(false);
    }
    return;
  }
  if (!playerScript_ || playerScript_->myCargo) return;
  platform::Log::Message("CarrierManager: the carried object is gone; hands emptied");
  if (cargo_) cargo_->Drop();
  cargo_ = {};
  playerScript_->ResetThrowingState();
  carrierState = CarrierState::Empty;
  isThrowed_ = false;
  if (isCalculatingThrow_) {
    isCalculatingThrow_ = false;
    if (UIManager* hud = Level(*this).hud()) hud->ActivateThrowBar(false);
  }
}

void CarrierManager::ThrowButtonDown() {
  if (carrierState != CarrierState::Empty) {
    if (isThrowed_) return;
    if (!isCalculatingThrow_) chargeStart_ = time().time;
    isCalculatingThrow_ = true;
    if (UIManager* hud = Level(*this).hud()) hud->ActivateThrowBar(true);
    return;
  }
  EquipOrThrow(0);
  isThrowed_ = false;
}

void CarrierManager::ThrowButtonUp() {
  if (!isCalculatingThrow_) return;
  isCalculatingThrow_ = false;
  if (UIManager* hud = Level(*this).hud()) hud->ActivateThrowBar(false);
  float multiplier = throwMultiplier_;
  if (multiplier < kMinimumThrow) multiplier = throwMultiplier_ = kMinimumThrow;
  EquipOrThrow(multiplier);
  isThrowed_ = true;
}

void CarrierManager::EquipOrThrow(float multiplier) {
  PlayerController* player = playerScript_.get();
  switch (carrierState) {
    case CarrierState::Equiped:
      if (!player || !player->myCargo) return;
      player->Throw(multiplier);
      carrierState = CarrierState::Throwing;
      isThrowed_ = true;
      if (UIManager* hud = Level(*this).hud()) hud->GrabSpriteOn();
      return;
    case CarrierState::Empty: {
      if (!player) return;
      Carriable* found = FindNearest();
      if (!found) return;
      found->Equip();
      player->myCargo = cargo_ = found->handle<Carriable>();
      player->Equip();
      carrierState = CarrierState::Equiped;
      if (UIManager* hud = Level(*this).hud()) hud->ThrowSpriteOn();
      return;
    }
    case CarrierState::Throwing:
      return;
  }
}

// The first object in reach in registration order, not the closest one.
Carriable* CarrierManager::FindNearest() {
  for (const auto& h : carriables_) {
    Carriable* c = h.get();
    if (!c || c->IsDestroyed() || c->object().IsDestroyed()) continue;
    if (CloseEnough(c->object().position().xy())) return c;
  }
  return nullptr;
}

bool CarrierManager::CloseEnough(Vec2 position) const {
  if (!playerTransform_) return false;
  const Vec2 d = position - playerTransform_->position().xy();
  return std::sqrt(d.x * d.x + d.y * d.y) < kReach;
}

void CarrierManager::RemoveCarriable(Carriable& carriable) {
  std::erase_if(carriables_, [&](const platform::Handle<Carriable>& h) { return h.raw() == &carriable; });
}

int CarrierManager::registeredCount() const {
  return static_cast<int>(carriables_.size());
}

bool CarrierManager::IsRegistered(const Carriable& c) const {
  return std::any_of(carriables_.begin(), carriables_.end(),
                     [&](const platform::Handle<Carriable>& h) { return h.raw() == &c && h; });
}

}  // namespace game
