#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct RunnerOptions {
  bool headless = false;
  std::string scene;  // empty: the first scene of the build list
  std::optional<float> seconds;
  std::optional<long> frames;
  float frameTime = 1.0f / 60.0f;
  bool frameTimeGiven = false;  // in real time too, every frame then advances the game by frameTime
  std::optional<unsigned long long> seed;  // none: see SeedFor
  std::string dataDir;
  std::string contentDir;
  std::string dumpFile;
  std::string logFile;
  std::string language;  // the device language to report ("de-DE"); empty: the system's
  bool quiet = false;
  std::string inputFile;       // timed input script (see platform/input/Input.h)
  std::string screenshotFile;  // PNG of the last frame
  float screenshotEvery = 0;   // also one every S seconds of game frames: FILE's stem + "_0001.png", ...
  bool fullscreen = false;
  int width = 0, height = 0;    // --window-size: the window's (headless: the frame's) size; 0: the default
  std::string ads;              // "test" (labelled test advertisements) or "off"; empty: the build's default
  std::string frameHashFile;    // one line a frame: the hash of the whole dump after it
  std::string statsFile;        // the frame-time distribution of the run (JSON)
  std::optional<float> fpsCap;  // frames a second at most; 0: the display's rate (default: the setting)
  std::string renderer;         // "auto", "software" or an SDL render driver's name
  std::string playlistFile;     // scenes in a row, each with its input script (app/Playlist.h); headless
  int pets = 0;                 // pets already found, as a player arriving from the earlier lands has them
};

// The preferences key of the frame cap setting (frames a second; 0 or none: the display's rate).
inline constexpr const char* kFrameCapKey = "FrameCap";

// The random seed of a run: --seed when given; else the fixed default for a headless run (tests and
// bots replay exactly), and a fresh one for each windowed launch. The run logs it.
inline constexpr unsigned long long kHeadlessSeed = 5489u;
unsigned long long SeedFor(const RunnerOptions& options);

// Parses the command line; false and a message in `error` when it is wrong.
bool ParseOptions(const std::vector<std::string>& args, RunnerOptions& out, std::string& error);
const char* Usage();

// Runs the game (or the headless runner); the process exit status.
int Run(const RunnerOptions& options);

}  // namespace app
