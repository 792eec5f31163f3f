#pragma once

#include <string>

namespace platform {
class Preferences;
}

namespace game {

// Saved progress and the settings kept in the preferences store.
class SaveSystem {
 public:
  struct Level {
    int GoodOrBad = 0;  // 1 good, 0 evil
  };

  // Pets collected since the program started; never stored.
  static int PetCount;

  static void SaveHeartAndApple(int heart, int apple);
  static void ChangeLevelValue(int number, int value);
  static int GetSum();
  static void SaveLevel(const std::string& levelName);
  // The scene to continue from, or "Error" when there is none (or it names no scene of the game).
  static std::string LoadLevel();
  static void SaveLanguage(int value);
  static void SaveGraphics(int value);
  static void SaveThrowSpeed(int value);
  static void ResetEverything();

  // Readers of the stored settings and progress, with the defaults of a fresh install.
  static int GetHeart();           // "Heart", 10
  static int GetApple();           // "Apple", 0
  static int GetGraphics();        // "Graphics", 0 (1: post-processing on)
  static int GetThrowSpeed();      // "ThrowSpeed", 1
  static float ThrowMultiplier();  // 0.5, 1 or 1.5 for throw speed 0, 1, 2
  static float GetMusicVolume();   // "music_volume", 0.5
  static float GetSoundVolume();   // "sound_volume", 1

  // The running engine's store; null (logged) outside a running engine.
  static platform::Preferences* Store();

 private:
  static Level Level01, Level02, Level03, Level04, Level05;
  static std::string SavedLevel;
};

}  // namespace game
