#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

// A run through several scenes, each with its own input script, as a player goes from scene to scene
// in one sitting (the pet count, kept in memory only, goes along). The file is a list of steps:
//   [{"scene": "Main Menu", "input": "menu.json", "seconds": 5, "dump": "menu.dump.json"}, ...]
// Paths are relative to the file. When a step's scene loads, its script starts at time 0, and the
// random numbers and the clocks start again from the run's seed and from 0, so each step plays as a
// run started at that scene would. The run ends when the last step's seconds are up, or early: when the game
// asks for a scene the build list lacks, loads another scene than the next step's, or a step's seconds run
// out. A step's dump is written as its scene is left (or when the run ends in it), with the stored
// preferences and the pet count beside the usual snapshot.
class Playlist {
 public:
  bool Load(const std::string& path, std::string& error);
  const std::string& firstScene() const { return steps_.front().scene; }
  // Starts the first step; its scene has just been loaded, by an engine made with `seed`.
  void Begin(platform::Engine& engine, unsigned long long seed);
  // After every frame; false once the run is over.
  bool AfterFrame(platform::Engine& engine);
  // For the run's dump: what each step reached.
  nlohmann::json Summary() const { return summary_; }

 private:
  struct Step {
    std::string scene;
    nlohmann::json input = nlohmann::json::array();
    double seconds = 0;
    std::string dump;
  };
  void Start(platform::Engine& engine, size_t step);
  void End(platform::Engine& engine, const std::string& outcome, const std::string& next);
  std::vector<Step> steps_;
  size_t current_ = 0;
  bool over_ = false;
  double startedAt_ = 0;
  size_t loadsSeen_ = 0, refusalsSeen_ = 0;
  unsigned long long seed_ = 0;
  nlohmann::json summary_ = nlohmann::json::array();
};

// The runner's snapshot: the engine's dump, the stored preferences and the game's in-memory progress.
nlohmann::json RunDump(platform::Engine& engine);

}  // namespace app
