#pragma once

#include <functional>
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

  // The end of land `number` of content/lands.json (bound in content): its closing dialogue by the
  // verdict, the verdict stored in the land's slot as the dialogue starts, and for a last land the
  // ending its last line leads to. CloseThisLand ends the land whose scene is running.
  void CloseLand(int number);
  void CloseThisLand();
  // The older names scenes bind: CloseLand of land 1 to 6.
  void LevelEndDialogue();
  void LevelEndDialogue02Good();
  void LevelEndDialogue03Good();
  void LevelEndDialogue04Good();
  void LevelEndDialogue05Good();
  void LevelEndDialogue06Good();
  // After 5 s the level-end fade and the day or night scene of land `nextLevelCode` (lands.json) by
  // the scores as they are then; 1.5 s later that scene loads. All delays are scaled time, dropped if the
  // scene changes.
  void NextSceneWithFade(int nextLevelCode);
  // After 1 s the level-end fade; 1 s later `name` loads.
  void LoadScene(const std::string& name);

  static constexpr float kNextSceneFadeDelay = 5.0f;
  static constexpr float kNextSceneLoadDelay = 1.5f;
  static constexpr float kLoadSceneFadeDelay = 1.0f;
  static constexpr float kLoadSceneLoadDelay = 1.0f;
  static constexpr float kEndingFadeDelay = 5.0f;
  static constexpr float kEndingLoadDelay = 1.0f;
  static constexpr float kLateLoadDelay = 1.0f;

  // Good when the good score is at least the evil score.
  bool IsGoodVerdict() const { return GoodPercentage >= BadPercentage; }
  platform::Image* fillSun() const { return fillSun_.get(); }
  platform::Image* fillMoon() const { return fillMoon_.get(); }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  void GoToEnding(const std::string& name);
  // Land `nextLevelCode`'s scene by the verdict now; empty (logged) for a land not in the table.
  std::string DecideTheNextScene(int nextLevelCode) const;
  void LateLoad(const std::string& name);
  void ShowLevelEndFade();
  // Loads `name` after `delay` if this manager's scene is still the current one.
  void LoadAfter(const std::string& name, float delay);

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
