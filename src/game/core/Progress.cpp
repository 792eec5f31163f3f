#include "game/core/Progress.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace game {

using platform::Log;

namespace {
constexpr int kVerdictSlots = 5;
std::string LevelKey(int number) { return fmt::format("Level{:02d}", number); }
}  // namespace

Progress::Progress(platform::Engine& engine) : engine_(engine), store_(engine.Get<platform::Preferences>()) {}

void Progress::SaveHeartAndApple(int heart, int apple) {
  store_.SetInt("Heart", heart);
  store_.SetInt("Apple", apple);
  store_.Save();
}

void Progress::ChangeLevelValue(int number, int value) {
  if (number < 1 || number > kVerdictSlots) {
    Log::Error("Error happened at save system.");
    return;
  }
  store_.SetInt(LevelKey(number), value);
}

int Progress::GetSum() const {
  int sum = 0;
  for (int i = 1; i <= kVerdictSlots; ++i) sum += store_.GetInt(LevelKey(i), 0);
  return sum;
}

void Progress::SaveLevel(const std::string& levelName) { store_.SetString("SavedLevel", levelName); }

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

void Progress::SaveLanguage(int value) { store_.SetInt("Language", value); }
void Progress::SaveGraphics(int value) { store_.SetInt("Graphics", value); }
void Progress::SaveThrowSpeed(int value) { store_.SetInt("ThrowSpeed", value); }

int Progress::GetHeart() const { return store_.GetInt("Heart", 10); }
int Progress::GetApple() const { return store_.GetInt("Apple", 0); }
int Progress::GetGraphics() const { return store_.GetInt("Graphics", 0); }
int Progress::GetThrowSpeed() const { return store_.GetInt("ThrowSpeed", 1); }
float Progress::ThrowMultiplier() const {
  switch (GetThrowSpeed()) {
    case 0: return 0.5f;
    case 2: return 1.5f;
    default: return 1.0f;
  }
}
float Progress::GetMusicVolume() const { return store_.GetFloat("music_volume", 0.5f); }
float Progress::GetSoundVolume() const { return store_.GetFloat("sound_volume", 1.0f); }

void Progress::ResetEverything() { store_.DeleteAll(); }

}  // namespace game
