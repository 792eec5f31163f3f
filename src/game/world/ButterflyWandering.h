#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

// A flier that glides towards a way point chosen at random, and picks again every one to two seconds.
class ButterflyWandering : public platform::Component {
 public:
  static constexpr float kFirstChoiceDelay = 0.1f;
  static constexpr float kChoiceIntervalMin = 1, kChoiceIntervalMax = 2;  // seconds

  // Set in content; the way points must not be empty.
  std::vector<platform::Handle<platform::SceneObject>> wayPoints;
  float speed = 0.25f;  // share of the remaining way covered per second

  void OnFirstFrame() override;
  void OnPhysicsTick() override;

  // Called by the repeating schedule, by name.
  void ChoosePoint();

  platform::SceneObject* goesTo() const { return goesTo_.get(); }
  float choiceInterval() const { return choiceInterval_; }

 private:
  platform::Handle<platform::SceneObject> goesTo_;
  float choiceInterval_ = 0;
};

}  // namespace game
