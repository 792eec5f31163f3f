/*
 * Gives game code one place to reach the main pieces of a level, and reports those that are
 * absent. CheckScene tests a scene's list of component types, while Missing and Second log what
 * the accessors and Join run into during play.
 */
#include "game/core/LevelContext.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {

namespace {

// What a level needs beside its meter, and what each is to the player.
struct Piece {
  const char* type;
  const char* role;
};
constexpr Piece kLevelPieces[] = {
    {"UIManager", "its interface (fades, dialogue box, pause panel)"},
    {"GameAssets", "its effects and portraits"},
    {"CarrierManager", "its pick-up and throw"},
};

}  // namespace

LevelContext& Level(const platform::Component& c) {
  return c.engine().Get<LevelContext>();
}
LevelContext& Level(platform::Engine& engine) {
  return engine.Get<LevelContext>();
}

// The binary search needs `componentTypes` sorted. A scene without a GameManager is no level and
// passes; otherwise an error is added for each absent piece, not just the first.
void LevelContext::CheckScene(const std::string& label, const std::vector<std::string>& componentTypes,
                              std::vector<std::string>& errors) const {
  const auto has = [&](const char* type) {
    return std::binary_search(componentTypes.begin(), componentTypes.end(), std::string(type));
  };
  if (!has("GameManager")) return;
  for (const Piece& p : kLevelPieces) {
    if (has(p.type)) continue;
    errors.push_back(label + " is a level (it has a GameManager) but has no " + p.type + ", " + p.role);
  }
}

void LevelContext::Missing(const char* type) const {
  // The length of the load history tells one load from the next, so reloading the same scene
  // reports its missing pieces again, while repeated requests within one load log once.
  const size_t load = engine_.sceneLoadHistory().size();
  if (load != reportedAtLoad_) {
    reported_.clear();
    reportedAtLoad_ = load;
  }
  if (std::find(reported_.begin(), reported_.end(), type) != reported_.end()) return;
  reported_.push_back(type);
  // A scene may be silent; every other piece is one a component of the scene needed and did not find.
  if (std::string(type) == "AudioManager")
    platform::Log::Warning("Scene \"{}\" has no AudioManager: it plays without sound",
                           engine_.activeSceneName());
  else
    platform::Log::Error("Scene \"{}\" has no {}; what needs it is skipped", engine_.activeSceneName(), type);
}

void LevelContext::Second(const char* type) const {
  platform::Log::Error("A second {} was created in scene \"{}\"", type, engine_.activeSceneName());
}

}  // namespace game
