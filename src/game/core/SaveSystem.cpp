/*
 * Reads and writes progress and settings in the running engine's preferences store. Access goes
 * through Store(); with no engine the writers do nothing and the readers return their defaults.
 * Level verdicts and the scene name are mirrored in static members that are refreshed from the
 * store whenever they are used, so the store is the authority. SaveHeartAndApple also calls Save()
 * on the store, while the other writers only set their values.
 */
#include "game/core/SaveSystem.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace game {

using platform::Log;

int SaveSystem::PetCount = 0;
SaveSystem::Level SaveSystem::Level01, SaveSystem::Level02, SaveSystem::Level03, SaveSystem::Level04,
    SaveSystem::Level05;
std::string SaveSystem::SavedLevel;

namespace {
// Pads to two digits: 3 gives "Level03".
std::string LevelKey(int number) { return fmt::format("Level{:02d}", number); }
}  // namespace

platform::Preferences* SaveSystem::Store() {
  platform::Engine* engine = platform::Engine::Current();
  if (!engine) {
    Log::Error("Save system used with no engine running");
    return nullptr;
  }
  return &engine->Get<platform::Preferences>();
}

void SaveSystem::SaveHeartAndApple(int heart, int apple) {
  auto* s = Store();
  if (!s) return;
  s->SetInt("Heart", heart);
  s->SetInt("Apple", apple);
  s->Save();
}

// The number is checked first because it indexes a five-element array: level 3 writes "Level03"
// and refreshes levels[2].
void SaveSystem::ChangeLevelValue(int number, int value) {
  if (number < 1 || number > 5) {
    Log::Error("Error happened at save system.");
    return;
  }
  auto* s = Store();
  if (!s) return;
  Level* levels[5] = {&Level01, &Level02, &Level03, &Level04, &Level05};
  s->SetInt(LevelKey(number), value);
  levels[number - 1]->GoodOrBad = s->GetInt(LevelKey(number));
}

// A level with no stored verdict counts as 0, the same as an evil one. Stored verdicts 1, 0, 1, 1
// and none add up to 3.
int SaveSystem::GetSum() {
  auto* s = Store();
  if (!s) return 0;
  Level* levels[5] = {&Level01, &Level02, &Level03, &Level04, &Level05};
  int sum = 0;
  for (int i = 0; i < 5; ++i) {
    levels[i]->GoodOrBad = s->GetInt(LevelKey(i + 1), 0);
    sum += levels[i]->GoodOrBad;
  }
  return sum;
}

void SaveSystem::SaveLevel(const std::string& levelName) {
  auto* s = Store();
  if (!s) return;
  s->SetString("SavedLevel", levelName);
  SavedLevel = s->GetString("SavedLevel");
}

// "Error" is a marker and not a scene name, so callers must compare against it before loading. A
// non-null Store() also proves that an engine is running, which the scene check further down
// relies on.
std::string SaveSystem::LoadLevel() {
  auto* s = Store();
  if (!s) return "Error";
  SavedLevel = s->GetString("SavedLevel");
  if (SavedLevel.empty()) return "Error";
  // The file is outside input: only a scene of the build list may come back as a place to load.
  if (!platform::Engine::Current()->scenes().Contains(SavedLevel)) {
    Log::Warning("Saved level \"{}\" is not a scene of the game; there is nothing to continue", SavedLevel);
    return "Error";
  }
  return SavedLevel;
}

void SaveSystem::SaveLanguage(int value) {
  if (auto* s = Store()) s->SetInt("Language", value);
}

void SaveSystem::SaveGraphics(int value) {
  if (auto* s = Store()) s->SetInt("Graphics", value);
}

void SaveSystem::SaveThrowSpeed(int value) {
  if (auto* s = Store()) s->SetInt("ThrowSpeed", value);
}

int SaveSystem::GetHeart() { return Store() ? Store()->GetInt("Heart", 10) : 10; }
int SaveSystem::GetApple() { return Store() ? Store()->GetInt("Apple", 0) : 0; }
int SaveSystem::GetGraphics() { return Store() ? Store()->GetInt("Graphics", 0) : 0; }
int SaveSystem::GetThrowSpeed() { return Store() ? Store()->GetInt("ThrowSpeed", 1) : 1; }
// A stored value outside 0 to 2 takes the default branch and gives 1, like setting 1.
float SaveSystem::ThrowMultiplier() {
  switch (GetThrowSpeed()) {
    case 0: return 0.5f;
    case 2: return 1.5f;
    default: return 1.0f;
  }
}
float SaveSystem::GetMusicVolume() { return Store() ? Store()->GetFloat("music_volume", 0.5f) : 0.5f; }
float SaveSystem::GetSoundVolume() { return Store() ? Store()->GetFloat("sound_volume", 1.0f) : 1.0f; }

// Settings share the store with progress, so language, graphics and volumes go too. PetCount lives
// only in memory and keeps its value.
void SaveSystem::ResetEverything() {
  if (auto* s = Store()) s->DeleteAll();
}

}  // namespace game
