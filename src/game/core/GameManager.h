#pragma once

#include <functional>
#include <initializer_list>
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

  // The end of a level (bound in content). Each closing dialogue picks its lines by the verdict and,
  // for levels 1 to 5, stores that verdict as the dialogue starts.
  void LevelEndDialogue();
  void LevelEndDialogue02Good();
  void LevelEndDialogue03Good();
  void LevelEndDialogue04Good();
  void LevelEndDialogue05Good();
  // Continuing past its last line leads to an ending scene; stores no verdict.
  void LevelEndDialogue06Good();
  // After 5 s the level-end fade and the variant of level `nextLevelCode` by the scores as they are
  // then; 1.5 s later that scene loads. All delays are scaled time, dropped if the scene changes.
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
  static constexpr int kPetsForAnimalLoverEnding = 3;


  // Good when the good score is at least the evil score.
  bool IsGoodVerdict() const { return GoodPercentage >= BadPercentage; }
  platform::Image* fillSun() const { return fillSun_.get(); }
  platform::Image* fillMoon() const { return fillMoon_.get(); }

  void OnCreate() override;
  void OnDestroy() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  // One closing dialogue: the lines of its verdict, stored as `level` (1 to 5; 0 stores nothing).
  struct EndLine {
    const char* key;
    bool goodHead;
  };
  void ClosingDialogue(int level, std::initializer_list<EndLine> good, std::initializer_list<EndLine> evil,
                       std::function<void()> goodLast = {}, std::function<void()> evilLast = {});
  void GoToEnding(const std::string& name);
  // "Level <n> Good" or "Level <n> Evil" by the verdict now.
  std::string DecideTheNextScene(int nextLevelCode) const;
  // The ending the good side of the sixth level leads to, by the pets found.
  std::string EndingByPets() const;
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
