#include "app/Runner.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <random>

#include "app/FrameStats.h"
#include "app/Playlist.h"
#include "app/Services.h"
#include "game/core/Progress.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/input/Input.h"
#include "platform/input/RealTimeLoop.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Renderer.h"
#include "platform/serialization/Dump.h"

namespace app {

using nlohmann::json;
using platform::Engine;
using platform::Log;

namespace {
constexpr double kMaxSeconds = 86400;  // a day of game time
constexpr double kMaxFrames = 100'000'000;
constexpr double kMinFrameTime = 0.0001;
constexpr double kMaxPets = 1000;
// A closed terminal (SIGHUP), Ctrl+C and a polite kill end the run as the close button does: after
// the frame, with the store written. Installed after the services, in place of the library's own
// handlers, so that windowed and headless runs stop the same way.
void OnStopSignal(int signal) {
  Engine::QuitFromSignal(signal);
}
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}
}  // namespace

const char* Usage() {
  return "usage: twofold [--headless] [--scene NAME] [--seconds S | --frames N] [--frame-time DT]\n"
         "               [--seed N] [--data-dir DIR] [--content DIR] [--dump FILE] [--log FILE] [--quiet]\n"
         "               [--input FILE] [--screenshot FILE] [--screenshot-every S] [--fullscreen]\n"
         "               [--window-size WxH]\n"
         "               [--language CODE] [--frame-hashes FILE] [--ads test|off] [--stats FILE]\n"
         "               [--fps-cap N] [--renderer auto|software|NAME] [--pets N] [--playlist FILE]\n"
         "Without --headless the game opens a window and runs in real time (F11: fullscreen), at most\n"
         "--fps-cap frames a second (0: the display's refresh rate, the default unless the FrameCap\n"
         "setting says otherwise). --stats writes the run's frame times (median, p95, p99, max of the\n"
         "whole frame and of its simulation, animation and drawing); headless, it draws every frame.\n"
         "--pets starts the run with that many pets found, as a player reaching a later land has them.\n"
         "--playlist FILE (headless) plays scenes in a row, each with its own input script, from the\n"
         "first step's scene until the last step's time is up or the game leaves the list.\n";
}

bool ParseOptions(const std::vector<std::string>& args, RunnerOptions& o, std::string& error) {
  auto value = [&](size_t& i) -> const std::string* {
    if (i + 1 >= args.size()) {
      error = args[i] + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  auto number = [&](const std::string& s, double& out) {
    try {
      size_t used = 0;
      out = std::stod(s, &used);
      if (used != s.size() || !std::isfinite(out)) throw std::invalid_argument(s);
      return true;
    } catch (...) {
      error = "not a number: " + s;
      return false;
    }
  };
  // Values beyond these would overflow a frame count or mean nothing; each message gives the range.
  auto inRange = [&](const std::string& option, double d, double low, bool lowIncluded, double high,
                     const char* unit) {
    if ((lowIncluded ? d >= low : d > low) && d <= high) return true;
    error = fmt::format("{} must be {} {} to {}{} (got {})", option, lowIncluded ? "from" : "more than", low,
                        high, unit, d);
    return false;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const std::string* v = nullptr;
    double d = 0;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--quiet")
      o.quiet = true;
    else if (a == "--scene") {
      if (!(v = value(i))) return false;
      o.scene = *v;
    } else if (a == "--data-dir") {
      if (!(v = value(i))) return false;
      o.dataDir = *v;
    } else if (a == "--content") {
      if (!(v = value(i))) return false;
      o.contentDir = *v;
    } else if (a == "--dump") {
      if (!(v = value(i))) return false;
      o.dumpFile = *v;
    } else if (a == "--log") {
      if (!(v = value(i))) return false;
      o.logFile = *v;
    } else if (a == "--input") {
      if (!(v = value(i))) return false;
      o.inputFile = *v;
    } else if (a == "--screenshot") {
      if (!(v = value(i))) return false;
      o.screenshotFile = *v;
    } else if (a == "--frame-hashes") {
      if (!(v = value(i))) return false;
      o.frameHashFile = *v;
    } else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--window-size") {
      if (!(v = value(i))) return false;
      // Digits, an x, digits: "1280x720". A picture beyond 8K or below a thumbnail is a typo.
      int w = 0, h = 0;
      char x = 0, rest = 0;
      if (std::sscanf(v->c_str(), "%5d%c%5d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
          v->find_first_not_of("0123456789xX") != std::string::npos || w < 160 || h < 120 || w > 8192 ||
          h > 8192) {
        error = fmt::format("--window-size takes WIDTHxHEIGHT, 160x120 to 8192x8192 (got {})", *v);
        return false;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--stats") {
      if (!(v = value(i))) return false;
      o.statsFile = *v;
    } else if (a == "--playlist") {
      if (!(v = value(i))) return false;
      o.playlistFile = *v;
    } else if (a == "--renderer") {
      if (!(v = value(i))) return false;
      if (v->empty()) {
        error = "--renderer needs a name";
        return false;
      }
      o.renderer = *v;
    } else if (a == "--fps-cap") {
      if (!(v = value(i)) || !number(*v, d)) return false;
      if (d < 0 || d > 1000) {
        error = "--fps-cap must be 0 (the display's rate) to 1000";
        return false;
      }
      if (d > 0 && d < 10) {
        error = "--fps-cap below 10 frames a second is not playable";
        return false;
      }
      o.fpsCap = static_cast<float>(d);
    } else if (a == "--screenshot-every") {
      if (!(v = value(i)) || !number(*v, d) || !inRange(a, d, 0, false, kMaxSeconds, " seconds"))
        return false;
      o.screenshotEvery = static_cast<float>(d);
    } else if (a == "--language") {
      if (!(v = value(i))) return false;
      o.language = *v;
    } else if (a == "--ads") {
      if (!(v = value(i))) return false;
      if (*v != "test" && *v != "off") {
        error = "--ads takes test or off";
        return false;
      }
      o.ads = *v;
    } else if (a == "--seconds") {
      if (!(v = value(i)) || !number(*v, d) || !inRange(a, d, 0, true, kMaxSeconds, " seconds")) return false;
      o.seconds = static_cast<float>(d);
    } else if (a == "--frames") {
      if (!(v = value(i)) || !number(*v, d) || !inRange(a, d, 0, true, kMaxFrames, "")) return false;
      if (d != std::floor(d)) {
        error = "--frames takes a whole number";
        return false;
      }
      o.frames = static_cast<long>(d);
    } else if (a == "--frame-time") {
      if (!(v = value(i)) || !number(*v, d) || !inRange(a, d, kMinFrameTime, true, 1, " seconds"))
        return false;
      o.frameTime = static_cast<float>(d);
      o.frameTimeGiven = true;
    } else if (a == "--seed") {
      if (!(v = value(i))) return false;
      // Digits only: a seed is an exact whole number, and a float would round it.
      errno = 0;
      char* end = nullptr;
      const unsigned long long seed = std::strtoull(v->c_str(), &end, 10);
      if (v->empty() || v->find_first_not_of("0123456789") != std::string::npos || errno == ERANGE) {
        error = fmt::format("--seed takes a whole number from 0 to {} (got {})", ULLONG_MAX, *v);
        return false;
      }
      o.seed = seed;
    } else if (a == "--pets") {
      if (!(v = value(i)) || !number(*v, d) || !inRange(a, d, 0, true, kMaxPets, "")) return false;
      if (d != std::floor(d)) {
        error = "--pets must be a whole number, 0 or more";
        return false;
      }
      o.pets = static_cast<int>(d);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

unsigned long long SeedFor(const RunnerOptions& o) {
  if (o.seed) return *o.seed;
  if (o.headless) return kHeadlessSeed;
  std::random_device device;
  const unsigned long long clock =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return ((static_cast<unsigned long long>(device()) << 32) ^ device()) ^ (clock * 0x9E3779B97F4A7C15ull);
}

namespace {

// One run of the engine. In the browser the real-time loop is handed to the page and this never
// returns to its caller, whose stack is then gone: what the loop uses lives here, on the heap.
class EngineRun {
 public:
  explicit EngineRun(const RunnerOptions& options) : o(options) {}
  int Run();

 private:
  std::string NumberedShot();
  void NoteFirstFrame();
  const RunnerOptions o;
  FrameStats stats;
  std::unique_ptr<Engine> engineHeld;
  int shotIndex = 0;
  double nextShot = 0;
  double firstFrameStart = -1;  // the first frame is shown when its drawing (presenting included) ends
  double lastElapsed = -1;
};

// Numbered screenshots beside the final one: "shots/demo.png" -> "shots/demo_0001.png".
std::string EngineRun::NumberedShot() {
  std::filesystem::path p(o.screenshotFile);
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "_%04d", ++shotIndex);
  return (p.parent_path() / (p.stem().string() + suffix + p.extension().string())).string();
}

void EngineRun::NoteFirstFrame() {
  Engine& engine = *engineHeld;
  if (engine.time().frameCount == 0)
    firstFrameStart = FrameStats::Now();
  else if (engine.time().frameCount == 1 && stats.startup.firstFrameShown < 0) {
    const platform::FrameCost& c = engine.lastFrameCost();
    stats.startup.firstFrameShown = firstFrameStart + c.simulation + c.animation + c.drawing;
  }
}

int EngineRun::Run() {
  stats.startup.begun = FrameStats::Now();
  platform::EngineConfig config;
  config.contentDir = o.contentDir;
  config.dataDir = o.dataDir;
  const unsigned long long seed = SeedFor(o);
  config.seed = seed;
  Log::Message("Random seed {} (--seed {} repeats this run)", seed, seed);
  config.headless = o.headless;
  config.renderer = o.renderer;
  engineHeld = std::make_unique<Engine>(config);
  Engine& engine = *engineHeld;
  CreateServices(engine, o.ads);
  CatchStopSignals();
  stats.startup.services = FrameStats::Now();
  auto& input = engine.Get<platform::Input>();
  auto& renderer = engine.Get<platform::Renderer>();
  if (o.width > 0) renderer.SetSize(o.width, o.height);
  // Progress reaches the disk whenever the player leaves the window or the app goes to the background.
  input.AddFocusListener([&engine](bool focused) {
    if (!focused) engine.Get<platform::Preferences>().Save();
  });
  if (!o.language.empty()) engine.Get<platform::Files>().SetDeviceLanguage(o.language);
  if (!engine.scenes().LoadList(engine.ContentPath("scenes/build.json"))) return 2;
  // Demos and test scenes: found by name, never by index.
  if (!engine.scenes().LoadList(engine.ContentPath("scenes/extras.json"), true)) return 2;
  if (engine.scenes().Count() == 0) {
    Log::Error("The build list is empty");
    return 2;
  }
  // The pet count lives in memory for a whole run, so a run that starts at a later land is told it.
  engine.Get<game::Progress>().PetCount = o.pets;
  std::optional<Playlist> playlist;
  if (!o.playlistFile.empty()) {
    std::string error;
    if (!o.headless || !o.scene.empty() || !o.inputFile.empty())
      error = "--playlist runs headless, from its own first scene, with its own input scripts";
    else if (!playlist.emplace().Load(o.playlistFile, error))
      playlist.reset();
    if (!error.empty()) {
      Log::Error("{}", error);
      return 2;
    }
  }
  const std::string first = playlist          ? playlist->firstScene()
                            : o.scene.empty() ? engine.scenes().NameAt(0)
                                              : o.scene;
  if (!engine.LoadSceneNow(first)) return 2;
  stats.startup.sceneLoaded = FrameStats::Now();
  if (playlist) playlist->Begin(engine, seed);

  if (o.screenshotEvery > 0 && o.screenshotFile.empty()) {
    Log::Error("--screenshot-every needs --screenshot FILE");
    return 2;
  }
  if (!o.inputFile.empty()) {
    std::string error;
    if (!input.LoadScript(o.inputFile, error)) {
      Log::Error("{}", error);
      return 2;
    }
  }
  if (o.fullscreen) renderer.SetFullscreen(true);

  nextShot = o.screenshotEvery;
  std::ofstream hashes;
  if (!o.frameHashFile.empty()) {
    hashes.open(o.frameHashFile, std::ios::binary | std::ios::trunc);
    if (!hashes) {
      Log::Error("Frame hash file {} cannot be written", o.frameHashFile);
      return 3;
    }
  }
  long frames = o.frames ? *o.frames : o.seconds ? std::lround(*o.seconds / o.frameTime) : -1;
  if (o.headless || !renderer.windowed()) {
    if (frames < 0) frames = playlist ? std::numeric_limits<long>::max() : std::lround(10.0f / o.frameTime);
    // Offscreen drawing costs most of a frame; only frames that will be saved (or measured) are drawn.
    for (long f = 0; f < frames && !engine.quitRequested(); ++f) {
      const double after = engine.time().unscaledTime + std::min(o.frameTime, engine.time().maxFrameTime);
      renderer.SetDrawing(!o.statsFile.empty() || (!o.screenshotFile.empty() && f == frames - 1) ||
                          (o.screenshotEvery > 0 && after + 1e-6 >= nextShot));
      NoteFirstFrame();
      engine.RunFrame(o.frameTime);
      NoteFirstFrame();
      if (!o.statsFile.empty()) stats.Add(engine.lastFrameCost());
      if (hashes.is_open()) hashes << platform::DumpHash(engine) << "\n";
      // Offscreen, the drawn frame stays readable until the next one draws.
      if (o.screenshotEvery > 0 && engine.time().unscaledTime + 1e-6 >= nextShot) {
        renderer.SaveScreenshot(NumberedShot());
        nextShot += o.screenshotEvery;
      }
      if (playlist && !playlist->AfterFrame(engine)) break;
    }
    if (!o.screenshotFile.empty() && frames > 0) renderer.SaveScreenshot(o.screenshotFile);
  } else {
    platform::RealTimeOptions pace;
    pace.limitSeconds = o.seconds ? *o.seconds : o.frames ? *o.frames * o.frameTime : -1;
    // A recorded input script replays as it was recorded: the same steps, however long frames take.
    if (o.frameTimeGiven) pace.fixedFrameTime = o.frameTime;
    if (o.fpsCap) {
      pace.frameCap = *o.fpsCap;
    } else {
      const int setting = engine.Get<platform::Preferences>().GetInt(kFrameCapKey, 0);
      if (setting != 0 && (setting < 10 || setting > 1000))
        Log::Warning("Frame cap setting {} is out of range (10-1000, or 0); the display's rate is used",
                     setting);
      else
        pace.frameCap = setting;
    }
    // Captures only this run (never the stack): in the browser the loop outlives this call.
    platform::RunRealTime(engine, pace, [this, limit = pace.limitSeconds](double elapsed) {
      Engine& engine = *engineHeld;
      platform::Renderer& renderer = engine.Get<platform::Renderer>();
      NoteFirstFrame();
      // The cost of the frame before this one, and the time between their starts.
      if (!o.statsFile.empty() && lastElapsed >= 0) stats.Add(engine.lastFrameCost(), elapsed - lastElapsed);
      lastElapsed = elapsed;
      if (limit >= 0 && elapsed >= limit && !o.screenshotFile.empty())
        renderer.RequestScreenshot(o.screenshotFile);
      if (o.screenshotEvery > 0 && elapsed >= nextShot) {
        renderer.RequestScreenshot(NumberedShot());
        nextShot += o.screenshotEvery;
      }
    });
  }
  NoteFirstFrame();
  if (const int signal = Engine::quitSignal())
    Log::Message("Stopped by {} (signal {}); saving and closing", ::strsignal(signal), signal);
  int status = 0;
  if (hashes.is_open() && !hashes.flush()) {
    Log::Error("Frame hash file {} cannot be written: {}", o.frameHashFile, std::strerror(errno));
    status = 3;
  }
  if (!o.statsFile.empty() && !stats.Write(o.statsFile)) {
    Log::Error("Stats file {} cannot be written", o.statsFile);
    status = 3;
  }
  if (renderer.screenshotFailed()) status = 3;  // each failure is logged where it happened
  if (!o.dumpFile.empty()) {
    std::string error;
    json dump = RunDump(engine);
    if (playlist) dump["playlist"] = playlist->Summary();
    if (!platform::Files::WriteFile(o.dumpFile, dump.dump(1) + "\n", &error)) {
      Log::Error("Dump file {} cannot be written: {}", o.dumpFile, error);
      status = 3;
    }
  }
  return status;
}

int RunEngine(const RunnerOptions& o) {
  auto run = std::make_unique<EngineRun>(o);
  return run->Run();
}

}  // namespace

// Every output the user asked for that could not be written makes the run fail (status 3).
int Run(const RunnerOptions& o) {
  if (o.quiet) Log::SetConsole(false);
  // Opened before the engine is made, so its start-up messages reach the file. Failures here go to
  // std::cerr because the log itself is what failed.
  if (!o.logFile.empty() && !Log::SetFile(o.logFile)) {
    std::cerr << "twofold: log file " << o.logFile << " cannot be opened\n";
    return 3;
  }
  int status = RunEngine(o);  // the engine is gone, and has logged its last line, when this returns
  std::string error;
  if (!o.logFile.empty() && !Log::CloseFile(&error)) {
    std::cerr << "twofold: log file " << o.logFile << " cannot be written: " << error << "\n";
    // An earlier failure keeps its own status: a run that could not be set up still returns 2.
    if (status == 0) status = 3;
  }
  return status;
}

}  // namespace app
