#pragma once

#include <string>

#include "platform/core/EngineService.h"

namespace platform {
class Engine;
class Preferences;
}  // namespace platform

namespace game {

// The player's progress and the settings kept in the engine's preferences store, with the defaults
// of a fresh install; one per engine. The stored keys are those of every save players have.
class Progress : public platform::EngineService {
 public:
  explicit Progress(platform::Engine& engine);
  const char* Name() const override { return "Progress"; }

  // Pets collected since the program started; never stored.
  int PetCount = 0;

  void SaveHeartAndApple(int heart, int apple);
  // Stores land `number`'s verdict ("Level01" ...): 1 good, 0 evil.
  void ChangeLevelValue(int number, int value);
  // The good verdicts stored, over the verdict slots of the lands.
  int GetSum() const;
  void SaveLevel(const std::string& levelName);
  // The scene to continue from, or "Error" when there is none (or it names no scene of the game).
  std::string LoadLevel() const;
  void SaveLanguage(int value);
  void SaveGraphics(int value);
  void SaveThrowSpeed(int value);
  void ResetEverything();

  int GetHeart() const;           // "Heart", 10
  int GetApple() const;           // "Apple", 0
  int GetGraphics() const;        // "Graphics", 0 (1: post-processing on)
  int GetThrowSpeed() const;      // "ThrowSpeed", 1
  float ThrowMultiplier() const;  // 0.5, 1 or 1.5 for throw speed 0, 1, 2
  float GetMusicVolume() const;   // "music_volume", 0.5
  float GetSoundVolume() const;   // "sound_volume", 1

  platform::Preferences& store() const { return store_; }

 private:
  platform::Engine& engine_;
  platform::Preferences& store_;
};

}  // namespace game
