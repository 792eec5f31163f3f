#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

class Carriable;
class PlayerController;

enum class CarrierState { Empty = 0, Equiped = 1, Throwing = 2 };

// The level's one pair of hands: the list of carriable objects (fixed on the first frame), the
// carrying state, the charge of the throw bar and the one pick-up/throw button (on screen, F, pad B).
class CarrierManager : public platform::Component {
 public:
  static constexpr float kReach = 2;            // units from the hero to pick something up
  static constexpr float kMinimumThrow = 0.3f;  // weakest throw, whatever the bar shows

  // Also written by Carriable (the return to Empty after a throw, a finished quest).
  CarrierState carrierState = CarrierState::Empty;

  // Bound in content to the press and the release of the on-screen throw button.
  void ThrowButtonDown();
  void ThrowButtonUp();
  // Called by Carriable::RemoveFromList before an object destroys itself.
  void RemoveCarriable(Carriable& carriable);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  // Read-outs for tests and the dump.
  bool isCalculatingThrow() const { return isCalculatingThrow_; }
  bool isThrowed() const { return isThrowed_; }
  float throwMultiplier() const { return throwMultiplier_; }
  int registeredCount() const;
  bool IsRegistered(const Carriable& c) const;

 private:
  friend void DescribeCarrierManager(platform::ComponentTypeBuilder<CarrierManager>&);
  void EquipOrThrow(float multiplier);
  Carriable* FindNearest();
  bool CloseEnough(platform::Vec2 position) const;
  void RecoverFromLostCargo();
  void ReadKeyboard();

  std::vector<platform::Handle<Carriable>> carriables_;
  platform::Handle<platform::SceneObject> playerTransform_;
  platform::Handle<PlayerController> playerScript_;
  bool isCalculatingThrow_ = false;
  bool isThrowed_ = false;
  float throwMultiplier_ = 0;
  double chargeStart_ = 0;             // game clock at the press that began the charge
  platform::Handle<Carriable> cargo_;  // what the hands took, to drop it if they are emptied from outside
};

}  // namespace game

template <>
struct platform::EnumNames<game::CarrierState> {
  static std::vector<std::string> Names() { return {"Empty", "Equiped", "Throwing"}; }
};
