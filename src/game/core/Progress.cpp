/*
 * Stores and reads the player's progress and settings through Preferences. Hearts, apples,
 * verdicts, throw speed and volumes are clamped to their range on reading, so callers can use them
 * without checks of their own. The verdict slots come from Lands, which decides the keys that are
 * written and summed.
 */
#include "game/core/Progress.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/core/Lands.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace game {

using platform::Log;

namespace {
// Pads to two digits: 1 gives "Level01" and 12 gives "Level12". Changing the format would lose
// touch with verdicts already stored.
std::string LevelKey(int number) {
  return fmt::format("Level{:02d}", number);
}
}  // namespace

Progress::Progress(platform::Engine& engine)
    : engine_(engine), store_(engine.Get<platform::Preferences>()), lands_(engine.Get<Lands>()) {}

void Progress::SaveHeartAndApple(int heart, int apple) {
  store_.SetInt("Heart", heart);
  store_.SetInt("Apple", apple);
  store_.Save();
}

// Only a slot that some land uses is written; another number is logged and dropped.
void Progress::ChangeLevelValue(int number, int value) {
  const std::vector<int> slots = lands_.VerdictSlots();
  if (std::find(slots.begin(), slots.end(), number) == slots.end()) {
    Log::Error("Error happened at save system.");
    return;
  }
  store_.SetInt(LevelKey(number), value);
}

// Counts the good verdicts. With 1, 0 and nothing stored in three slots the sum is 1.
int Progress::GetSum() const {
  int sum = 0;
  for (int slot : lands_.VerdictSlots()) sum += ReadInt(LevelKey(slot).c_str(), 0, 0, 1);
  return sum;
}

void Progress::SaveLevel(const std::string& levelName) {
  store_.SetString("SavedLevel", levelName);
}

// "Error" stands for both nothing saved and an unknown scene, so callers must test for it before
// loading.
std::string Progress::LoadLevel() const {
  const std::string saved = store_.GetString("SavedLevel");
  if (saved.empty()) return "Error";
  // The file is outside input: only a scene of the build list may come back as a place to load.
  if (!engine_.scenes().Contains(saved)) {
    Log::Warning("Saved level \"{}\" is not a scene of the game; there is nothing to continue", saved);
    return "Error";
  }
  return saved;
}

void Progress::SaveLanguage(int value) {
  store_.SetInt("Language", value);
}
void Progress::SaveGraphics(int value) {
  store_.SetInt("Graphics", value);
}
void Progress::SaveThrowSpeed(int value) {
  store_.SetInt("ThrowSpeed", value);
}

// A stored Apple of 14 is returned as 9. The stored value stays as it is, and the warning appears
// once per key.
int Progress::ReadInt(const char* key, int fallback, int low, int high) const {
  const int value = store_.GetInt(key, fallback);
  const int kept = std::clamp(value, low, high);
  if (kept != value && clampedKeys_.insert(key).second)
    Log::Warning("Stored \"{}\" is {}, outside {} to {}; {} is used", key, value, low, high, kept);
  return kept;
}

float Progress::ReadFloat(const char* key, float fallback) const {
  const float value = store_.GetFloat(key, fallback);
  const float kept = std::clamp(value, 0.0f, 1.0f);
  if (kept != value && clampedKeys_.insert(key).second)
    Log::Warning("Stored \"{}\" is {}, outside 0 to 1; {} is used", key, value, kept);
  return kept;
}

int Progress::GetHeart() const {
  return ReadInt("Heart", 10, 0, kMaxHearts);
}
// Nine is the most that can be held, as the tenth apple becomes a heart.
int Progress::GetApple() const {
  return ReadInt("Apple", 0, 0, 9);
}
int Progress::GetGraphics() const {
  return store_.GetInt("Graphics", 0);
}  // anything but 1 is off
int Progress::GetThrowSpeed() const {
  return ReadInt("ThrowSpeed", 1, 0, 2);
}
float Progress::ThrowMultiplier() const {
  switch (GetThrowSpeed()) {
    case 0:
      return 0.5f;
    case 2:
      return 1.5f;
    default:
      return 1.0f;
  }
}
float Progress::GetMusicVolume() const {
  return ReadFloat("music_volume", 0.5f);
}
float Progress::GetSoundVolume() const {
  return ReadFloat("sound_volume", 1.0f);
}

// Settings share the store with progress, so language, graphics and volumes go back to their
// defaults too.
void Progress::ResetEverything() {
  store_.DeleteAll();
}

}  // namespace game
