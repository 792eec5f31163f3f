#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class Body;
class AnimationController;
}  // namespace platform

namespace game {

class Health;

// The arena boss that cannot be hurt directly: it rests, jumps out of the arena, hangs over one of
// three lit drop points, falls onto it and lands. Its servants' deaths take its hit points, and the
// fewer it has, the shorter it rests. The animation controller drives the cycle (triggers
// "ReadyToJump", "Jump", "HitGround"; BossFlies on the hanging state, BossDrops on the landing state).
class SlimeBoss : public platform::Component {
 public:
  static constexpr float kHealthPerRestSecond = 25;  // rest = hit points / 25 s
  static constexpr float kHangTime = 5;              // seconds over the drop point before the fall
  static constexpr float kDoorsDelay = 2;            // seconds from the burst to the open doors
  static constexpr float kLandingRayLength = 0.1f;
  static constexpr int kGroundRayMask = -5;  // every layer but layer 2

  // Set in content.
  platform::Handle<platform::SceneObject> spawnPointLeft, spawnPointMiddle, spawnPointRight;
  bool isFalling = false;
  platform::Handle<platform::SceneObject> rayPoint;
  float force = 3000;
  platform::Handle<platform::SceneObject> leftLight, rightLight, midLight;
  platform::Handle<platform::SceneObject> petInMyStomach;  // optional
  platform::Handle<platform::SceneObject> entryDoor, exitDoor;

  // Schedules the next jump after a rest that depends on the hit points left now.
  void ReadyToJump();
  // Light the marker under a drop point; called by BossFlies as the boss is placed there.
  void BossDropedLeft();
  void BossDropedMid();
  void BossDropedRight();
  // The take-off animation's event: pushes the boss up and puts the marker out.
  void Jump();

  void OnFirstFrame() override;
  void OnFrameTick() override;

  platform::SceneObject* currentShadow() const { return currentShadow_.get(); }

 private:
  void CarryPet();
  void ShowShadow(const platform::Handle<platform::SceneObject>& light);
  void OnBossDead();

  platform::Handle<platform::Body> body_;
  platform::Handle<platform::AnimationController> myAnimator_;
  platform::Handle<platform::SceneObject> currentShadow_;
  platform::Handle<Health> health_;
};

}  // namespace game
