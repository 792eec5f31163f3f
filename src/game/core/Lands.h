#pragma once

#include <string>
#include <vector>

#include "platform/core/EngineService.h"

namespace platform {
class Engine;
}

namespace game {

// One line of a land's closing dialogue: its text key and whether the hero's good head shows.
struct LandLine {
  std::string key;
  bool goodHead = true;
};

// A land as content/lands.json describes it.
struct Land {
  int number = 0;
  std::string day, night;            // its scenes; night empty: played by day whatever the verdict
  int verdictSlot = 0;               // the stored verdict's slot ("Level01" ...); 0 stores none
  std::vector<LandLine> good, evil;  // the closing dialogue by the verdict
  int next = 0;                      // the land that follows; 0 when the closing leads to an ending
  std::string goodEnding, evilEnding;
  std::string petsEnding;  // the good ending instead once `petsForEnding` pets were found
  int petsForEnding = 0;

  // The scene of this land for a verdict.
  const std::string& SceneFor(bool good) const { return good || night.empty() ? day : night; }
};

// The table of lands, read once from content/lands.json: one code path ends every land, so a new land
// is a new entry there and a scene that binds its number, and the save system counts verdicts from it.
class Lands : public platform::EngineService {
 public:
  static constexpr const char* kFile = "lands.json";

  explicit Lands(platform::Engine& engine);
  const char* Name() const override { return "Lands"; }

  // Reads a table; false with the first error (naming the land and the field), the table unchanged.
  bool Load(const platform::json& document, std::string& error);

  const std::vector<Land>& all() const { return lands_; }
  const Land* Find(int number) const;
  // The land one of whose scenes is `scene`, or null.
  const Land* ForScene(const std::string& scene) const;
  // The verdict slots in use, ascending.
  std::vector<int> VerdictSlots() const;

 private:
  std::vector<Land> lands_;
};

}  // namespace game
