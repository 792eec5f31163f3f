#include "game/player/CarrierManager.h"

#include "platform/core/Log.h"

namespace game {

CarrierManager* CarrierManager::main = nullptr;

REGISTER_COMPONENT(CarrierManager, "CarrierManager") { type.Field("carrierState", &CarrierManager::carrierState); }

void CarrierManager::OnCreate() {
  if (main && main != this) platform::Log::Error("A second CarrierManager was created in one scene");
  main = this;
}

void CarrierManager::OnDestroy() {
  if (main == this) main = nullptr;
}

}  // namespace game
