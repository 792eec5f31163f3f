#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class Image;
class TextLabel;
class AnimationController;
}  // namespace platform

namespace game {

// The state of the level being played: hearts, apples and the good/evil meter with its sun and moon
// gauges; also the small operations content binds to areas and buttons.
class GameManager : public platform::Component {
 public:
  static GameManager* main;

  static constexpr float kGaugeEaseInterval = 0.01f;
  static constexpr float kGaugeEaseTime = 2.0f;
  static constexpr int kApplesPerHeart = 10;

  int Heart = 10;
  int Apple = 0;
  bool isDarkLevel = false;
  float GoodPercentage = 0;
  float BadPercentage = 0;
  platform::Handle<platform::TextLabel> appleCountText;
  platform::Handle<platform::TextLabel> heartCountText;

  // Set in content (private in spirit).
  platform::Handle<platform::Image> sun;
  platform::Handle<platform::AnimationController> goodAnimator;
  platform::Handle<platform::AnimationController> badAnimator;

  void IncreaseGood(float amount);
  void IncreaseBad(float amount);
  void BecomeTheEvil();
  void AppleCollected();
  void GainedHeart(int amount);
  void DecreaseHeart(int amount);
  void SetHealth(int amount);
  void SaveHeart();
  void PetCollected();
  void ChangeTimeScale(int index);
  void ActivationTrue(platform::SceneObject* game);
  void ActivationFalse(platform::SceneObject* game);
  void DestroyThis(platform::SceneObject* game);

  // Good when the good score is at least the evil score.
  bool IsGoodVerdict() const { return GoodPercentage >= BadPercentage; }
  platform::Image* fillSun() const { return fillSun_.get(); }
  platform::Image* fillMoon() const { return fillMoon_.get(); }

  void OnCreate() override;
  void OnDestroy() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  void FindGauges(bool logFailure);
  bool LookUpGauge(const char* name, platform::Handle<platform::Image>& into);
  void StartMusic();
  void ApplyGraphics();
  void ShowCounters();
  void Increase(float GameManager::*score, platform::Handle<platform::Image>& fill,
                platform::Handle<platform::AnimationController>& animator, float amount);

  platform::Handle<platform::Image> fillSun_;
  platform::Handle<platform::Image> fillMoon_;
};

}  // namespace game
