#pragma once

#include "platform/physics/Contact.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {
class Body;
class BoxCollider;
}  // namespace platform

namespace game {

// The base of everything the hero can pick up and throw: creatures and props. Its scene object also
// carries a Body and a BoxCollider. A subclass:
//  - registers itself with REGISTER_COMPONENT and calls Carriable::DescribeFields(type) first, so
//    content can set `force` and the dump shows the throw state;
//  - may override OnFirstFrame (then it runs Carriable::OnFirstFrame() first) and OnContactBegin
//    (its rules start with `if (!IsThrownHit()) return;`, compare `throwingForce` with their own
//    threshold and end by clearing `isThrowing`);
//  - calls RemoveFromList() before it destroys its own scene object.
class Carriable : public platform::Component {
 public:
  static constexpr float kDefaultForce = 1500;
  static constexpr float kColliderDelay = 0.1f;  // seconds before a thrown object touches things again
  static constexpr float kThrowingTime = 0.7f;   // seconds the carrier stays in Throwing
  static constexpr float kThrowLift = 2;         // units per second upwards on every throw

  template <class C>
  static void DescribeFields(platform::ComponentTypeBuilder<C>& type) {
    type.Field("force", &Carriable::force)
        .State("isThrowing", [](const C& c) { return platform::json(c.isThrowing); })
        .State("throwingForce", [](const C& c) { return platform::json(c.throwingForce); })
        .State("direction", [](const C& c) { return platform::json(c.direction_); })
        .Operation("QuestFinished", &Carriable::QuestFinished);
  }

  // Picked up: touches nothing and keeps upright while the hero's frame tick moves it.
  void Equip();
  // Thrown the way the hero faces with `multiplier` (0.3..1) of the full strength.
  void Throw(float multiplier);
  // No longer carried without a throw (the hands were cleared): touches things and turns again.
  void Drop();
  // A lost child is home: the hero's hands are cleared, the carrier is Empty and this object goes.
  void QuestFinished();

  void OnFirstFrame() override;
  void OnContactBegin(const platform::Contact& contact) override;

  // Read-outs for tests and other components.
  bool thrown() const { return isThrowing; }
  float lastThrowForce() const { return throwingForce; }
  int direction() const { return direction_; }
  float extraMultiplier() const { return extraMultiplier_; }
  float throwStrength() const { return force; }

 protected:
  Carriable() = default;  // only its kinds are placed in levels

  // This object is flying from a throw and the carrier still counts a throw under way: the window in
  // which the subclasses' hit rules apply.
  bool IsThrownHit() const;
  // Leaves the carrier's list; call before destroying the object.
  void RemoveFromList();

  float force = kDefaultForce;
  bool isThrowing = false;
  float throwingForce = 0;

 private:
  platform::Handle<platform::Body> body_;
  platform::Handle<platform::BoxCollider> myCollider_;
  platform::Handle<platform::SceneObject> playerTransform_;
  int direction_ = 0;
  float extraMultiplier_ = 0;
};

}  // namespace game
