#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/render/SpriteRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class Image;
class Sprite;
}  // namespace platform

namespace game {

class PlayerController;

// The sixth level's script: the stored verdicts of levels 1 to 5 send the hero to the good side (a
// conversation, then a new world of platforms) or to the evil side (the double, the change of the
// hero part by part, an evil world, the meter turned to evil for good). A chain of dialogues,
// one-shot timers and fades; nothing of it is saved.
class LevelSixController : public platform::Component {
 public:
  static constexpr int kGoodVerdictsForGoodSide = 3;
  static constexpr float kFirstDialogueDelay = 5.0f;
  static constexpr float kSecondStepDelay = 3.0f;
  static constexpr float kGoodSecondDialogueDelay = 3.0f;
  static constexpr float kEvilDoubleFadeDelay = 3.0f;
  static constexpr float kEvilSecondDialogueDelay = 0.8f;
  static constexpr float kEvilChangeFadeDelay = 1.0f;
  static constexpr float kEvilThirdDialogueDelay = 3.0f;
  static constexpr float kEvilLastFadeDelay = 1.5f;
  // Where the hero waits, out of sight, while the double is shown.
  static constexpr platform::Vec2 kOffstagePoint{137, 20};

  platform::Handle<platform::SceneObject> player;
  platform::Handle<platform::SceneObject> badPlayer;
  platform::Handle<platform::SceneObject> newWorld;
  platform::Handle<platform::SceneObject> newBadWorld;
  platform::Handle<platform::SceneObject> leftEyeBall, rightEyeBall;
  platform::Handle<platform::SceneObject> cameraGO;
  platform::Handle<platform::Sprite> leftArm, rightArm, leftLeg, rightLeg, body, head;
  platform::SpriteRef leftArmSpr, rightArmSpr, leftLegSpr, rightLegSpr, bodySpr, headSpr;
  platform::Handle<platform::SceneObject> goodEvilBar;
  platform::Handle<platform::Image> goodEvilCharacterImage;
  platform::SpriteRef badCharacterHeadForTheBar;
  bool isBad = false;

  // Bound to the place where the scene starts. Weighs the deeds and starts one side; a second call
  // is ignored (a second chain would double every line and fade).
  void Trigger();
  // Shows the new meter; on the evil side with the bad portrait.
  void ActivateNewBar();

 private:
  void StartGoodSide();
  void SecondTrigger();
  void ActivateGoodPlatforms();
  void StartEvilSide();
  void TriggerEvil_Second();
  void TriggerEvil_SecondDialogue();
  void TriggerEvil_Third();
  void TriggerEvil_Fourth();
  void ChangeTheHero();

  PlayerController* FindPlayer() const;
  void HoldPlayer(bool held) const;
  void MovePlayer(platform::Vec3 to) const;
  void FadeInOut(std::function<void()> whileCovered);
  // Each runs `step` on this controller only if it still exists by then: after `delay` seconds,
  // while a fade covers the screen, or both in turn.
  void Later(float delay, std::function<void(LevelSixController&)> step);
  void After(float delay, void (LevelSixController::*step)());
  void WhileCovered(std::function<void(LevelSixController&)> step);
  void FadeAfter(float delay, std::function<void(LevelSixController&)> whileCovered);
  void OpeningLines(const char* first, const char* second, void (LevelSixController::*next)());
  void ShowWorld(const platform::Handle<platform::SceneObject>& world);

  bool triggered_ = false;
  platform::Vec2 rememberedPosition_;
};

}  // namespace game
