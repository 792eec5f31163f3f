#pragma once

#include <set>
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

  // The store is outside input (edited by hand, or damaged): each value comes back within its range,
  // clamped, with a warning once per key. A count near the integer limit would overflow on the next
  // apple or heart.
  static constexpr int kMaxHearts = 999;
  int GetHeart() const;           // "Heart", 10; 0 to kMaxHearts
  int GetApple() const;           // "Apple", 0; 0 to 9 (ten make a heart)
  int GetGraphics() const;        // "Graphics", 0 (1: post-processing on)
  int GetThrowSpeed() const;      // "ThrowSpeed", 1; 0 to 2
  float ThrowMultiplier() const;  // 0.5, 1 or 1.5 for throw speed 0, 1, 2
  float GetMusicVolume() const;   // "music_volume", 0.5; 0 to 1
  float GetSoundVolume() const;   // "sound_volume", 1; 0 to 1

  platform::Preferences& store() const { return store_; }

 private:
  int ReadInt(const char* key, int fallback, int low, int high) const;
  float ReadFloat(const char* key, float fallback) const;  // 0 to 1
  platform::Engine& engine_;
  platform::Preferences& store_;
  mutable std::set<std::string> clampedKeys_;  // warned about once
};

}  // namespace game
