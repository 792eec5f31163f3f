#pragma once

#include "platform/scene/Component.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

enum class CarrierState { Empty = 0, Equiped = 1, Throwing = 2 };

// The carrying state of the level. Picking up, charging and throwing come with the carrying work;
// for now the state stays Empty and the player's controller reads it.
class CarrierManager : public platform::Component {
 public:
  static CarrierManager* main;

  CarrierState carrierState = CarrierState::Empty;

  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace game

template <>
struct platform::EnumNames<game::CarrierState> {
  static std::vector<std::string> Names() { return {"Empty", "Equiped", "Throwing"}; }
};
