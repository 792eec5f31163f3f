// Soak: hours of simulated play in one process, to find what only long runs show (crashes, error
// lines, memory that creeps up). Every scene of the game in turn, random keys, taps and stick values,
// pauses, deaths and reloads; the report is rewritten every sample, so a crash leaves the last one.
//
//   soak --minutes 120 --report soak.json [--seed N] [--sample-every 60] [--content DIR]
//
// Run it on one core (taskset -c N) with SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software
// ALSOFT_DRIVERS=null, from a Release build.
//
// "memory" compares the first and the last stretch of the run two ways: the peak resident size of
// the samples (which swings by tens of megabytes with the scene and how long it has been drawn), and
// per scene the median resident size a few seconds into each visit, then the median over scenes
// (sameSceneGrowthBytes): what the run kept, with where play happened to be taken out.
#include <signal.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Services.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

using json = nlohmann::json;
using platform::Engine;
using platform::Input;
using platform::Key;
using platform::Log;
using platform::LogLevel;

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kDrawEvery = 10;  // drawing is most of a frame's cost; every tenth still exercises it

// Where a fatal signal finds the scene it happened in; written before every load.
char gScene[256] = "(none)";
long gFrame = 0;

void OnFatal(int sig) {
  char line[400];
  const int n = std::snprintf(line, sizeof line, "soak: CRASH signal %d in scene \"%s\" at frame %ld\n", sig,
                              gScene, gFrame);
  if (n > 0) (void)!::write(2, line, static_cast<size_t>(n));
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// What the allocator holds for the program (heapInUse) against what it keeps from the system: a
// resident size that grows while heapInUse does not is fragmentation, not a leak.
struct Heap {
  long inUse = -1, free = -1, mapped = -1;
};
Heap HeapNow() {
  Heap h;
#ifdef __GLIBC__
  const struct mallinfo2 m = mallinfo2();
  h.inUse = static_cast<long>(m.uordblks + m.hblkhd);
  h.free = static_cast<long>(m.fordblks);
  h.mapped = static_cast<long>(m.hblkhd);
#endif
  return h;
}

struct Sample {
  double wallSeconds, gameSeconds;
  long rss;
  std::string scene;
  Heap heap;
  json held;  // what the renderer holds: pictures, resampled copies, fonts
};

struct Options {
  double minutes = 120;
  double sampleEvery = 60;
  unsigned seed = 20261224;
  std::string report = "soak.json";
  std::string content;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (a == "--minutes")
      o.minutes = std::stod(v);
    else if (a == "--sample-every")
      o.sampleEvery = std::stod(v);
    else if (a == "--seed")
      o.seed = static_cast<unsigned>(std::stoul(v));
    else if (a == "--report")
      o.report = v;
    else if (a == "--content")
      o.content = v;
    else
      return false;
  }
  return o.minutes > 0 && o.sampleEvery > 0;
}

// Random play: keys held for random spans, taps on random screen points (the on-screen controls,
// menus and panels), stick pushes, and now and then a pause that is lifted again.
class RandomPlayer {
 public:
  RandomPlayer(Engine& engine, std::mt19937& rng) : engine_(engine), rng_(rng) {}

  void Frame(double now) {
    Input& input = engine_.Get<Input>();
    for (auto it = releases_.begin(); it != releases_.end();) {
      if (it->first > now) {
        ++it;
        continue;
      }
      input.QueueKey(it->second, false);
      it = releases_.erase(it);
    }
    if (tapUpAt_ > 0 && now >= tapUpAt_) {
      input.PointerUp(1, tapPos_);
      tapUpAt_ = 0;
    }
    if (unpauseAt_ > 0 && now >= unpauseAt_) {
      Tap(Key::Escape, now);
      unpauseAt_ = 0;
    }
    std::uniform_real_distribution<double> u(0, 1);
    static const Key kPlay[] = {Key::A, Key::D, Key::D, Key::Space, Key::Return,
                                Key::F, Key::X, Key::E, Key::W,     Key::S};
    if (u(rng_) < 0.12) {
      const Key k = kPlay[rng_() % std::size(kPlay)];
      input.QueueKey(k, true);
      releases_.emplace_back(now + 0.05 + u(rng_) * 1.2, k);
    }
    if (tapUpAt_ == 0 && u(rng_) < 0.01) {
      const auto& r = engine_.Get<platform::Renderer>();
      tapPos_ = {static_cast<float>(u(rng_) * r.width()), static_cast<float>(u(rng_) * r.height())};
      input.PointerDown(1, tapPos_);
      tapUpAt_ = now + 0.05 + u(rng_) * 0.5;
    }
    if (unpauseAt_ == 0 && u(rng_) < 0.0015) {
      Tap(Key::Escape, now);
      unpauseAt_ = now + 0.5 + u(rng_) * 3;
    }
  }
  // Lets go of everything before a scene changes under the player's fingers.
  void ReleaseAll() {
    Input& input = engine_.Get<Input>();
    for (auto& r : releases_) input.QueueKey(r.second, false);
    releases_.clear();
    if (tapUpAt_ > 0) input.PointerUp(1, tapPos_);
    tapUpAt_ = 0;
    unpauseAt_ = 0;
  }

 private:
  void Tap(Key k, double now) {
    engine_.Get<Input>().QueueKey(k, true);
    releases_.emplace_back(now + 0.05, k);
  }
  Engine& engine_;
  std::mt19937& rng_;
  std::vector<std::pair<double, Key>> releases_;
  platform::Vec2 tapPos_;
  double tapUpAt_ = 0, unpauseAt_ = 0;
};

struct LineCount {
  std::string level;
  long count = 0;
  std::map<std::string, long> scenes;
};

// Resident size a few seconds into a scene, once its load has let go of the previous scene's pictures:
// the same scene at the same point of its life, so that two of them differ by what the run kept, not
// by where play happened to be (a level that has drawn for a minute holds far more resampled copies).
struct Settled {
  double wallSeconds;
  std::string scene;
  long rss, heapInUse;
};
constexpr double kSettleSeconds = 3;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The first and last stretch of the run (an hour each once the run is two hours long): the peaks of
// the samples, and per scene the median settled size in each stretch.
json Growth(const std::vector<Sample>& samples, const std::vector<Settled>& settled) {
  if (samples.size() < 2) return json::object();
  const double total = samples.back().wallSeconds;
  const double window = std::min(3600.0, total / 2);
  long firstPeak = 0, lastPeak = 0;
  for (const Sample& s : samples) {
    if (s.wallSeconds <= window) firstPeak = std::max(firstPeak, s.rss);
    if (s.wallSeconds >= total - window) lastPeak = std::max(lastPeak, s.rss);
  }
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> rss, heap;
  for (const Settled& s : settled) {
    if (s.wallSeconds <= window)
      rss[s.scene].first.push_back(s.rss), heap[s.scene].first.push_back(s.heapInUse);
    if (s.wallSeconds >= total - window)
      rss[s.scene].second.push_back(s.rss), heap[s.scene].second.push_back(s.heapInUse);
  }
  json perScene = json::object();
  std::vector<double> rssGrowth, heapGrowth;
  for (const auto& [scene, w] : rss) {
    if (w.first.empty() || w.second.empty()) continue;
    const double r = Median(w.second) - Median(w.first);
    const double h = Median(heap[scene].second) - Median(heap[scene].first);
    rssGrowth.push_back(r);
    heapGrowth.push_back(h);
    perScene[scene] = {{"rssGrowthBytes", r},
                       {"heapGrowthBytes", h},
                       {"firstVisits", w.first.size()},
                       {"lastVisits", w.second.size()}};
  }
  const double sameScene = Median(rssGrowth);
  return {{"windowMinutes", window / 60},
          {"firstWindowPeakBytes", firstPeak},
          {"lastWindowPeakBytes", lastPeak},
          {"peakGrowthBytes", lastPeak - firstPeak},
          {"sameSceneGrowthBytes", sameScene},
          {"sameSceneHeapGrowthBytes", Median(heapGrowth)},
          {"scenesCompared", rssGrowth.size()},
          {"perScene", perScene},
          {"goalBytes", 2 * 1024 * 1024},
          {"peakWithinGoal", lastPeak - firstPeak < 2 * 1024 * 1024},
          {"sameSceneWithinGoal", !rssGrowth.empty() && sameScene < 2 * 1024 * 1024}};
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: soak [--minutes M] [--sample-every S] [--seed N] [--report FILE] [--content DIR]\n");
    return 2;
  }
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) ::signal(sig, OnFatal);
  Log::SetConsole(false);

  const auto dataDir =
      std::filesystem::temp_directory_path() / ("twofold-soak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  platform::EngineConfig config;
  config.headless = true;
  config.contentDir = o.content;
  config.dataDir = dataDir.string();
  config.seed = o.seed;
  Engine engine(config);
  app::CreateServices(engine, "test");
  auto& renderer = engine.Get<platform::Renderer>();
  if (!engine.scenes().LoadList(engine.ContentPath("scenes/build.json")) ||
      !engine.scenes().LoadList(engine.ContentPath("scenes/extras.json"), true))
    return 2;
  std::vector<std::string> scenes;
  for (int i = 0; i < engine.scenes().Total(); ++i) scenes.push_back(engine.scenes().NameAt(i));

  std::mt19937 rng(o.seed);
  RandomPlayer player(engine, rng);
  std::map<std::string, LineCount> lines;
  std::vector<Sample> samples;
  std::vector<Settled> settled;
  std::map<std::string, long> visits;
  long loads = 0, reloads = 0, deaths = 0, frames = 0;
  const auto start = std::chrono::steady_clock::now();
  auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

  auto writeReport = [&](bool finished) {
    json r;
    r["finished"] = finished;
    r["crashes"] = 0;  // a crash ends the process before this is written again; see stderr
    r["wallMinutes"] = wall() / 60;
    r["gameMinutes"] = engine.time().unscaledTime / 60;
    r["frames"] = frames;
    r["sceneLoads"] = loads;
    r["reloads"] = reloads;
    r["deaths"] = deaths;
    r["visits"] = visits;
    json errors = json::array(), warnings = json::array();
    long errorCount = 0, warningCount = 0;
    for (const auto& [text, c] : lines) {
      json e = {{"text", text}, {"count", c.count}, {"scenes", c.scenes}};
      if (c.level == "error")
        errors.push_back(e), errorCount += c.count;
      else
        warnings.push_back(e), warningCount += c.count;
    }
    r["errorLines"] = errorCount;
    r["warningLines"] = warningCount;
    r["errors"] = errors;
    r["warnings"] = warnings;
    json s = json::array();
    for (const Sample& x : samples)
      s.push_back({{"wallSeconds", x.wallSeconds},
                   {"gameSeconds", x.gameSeconds},
                   {"rss", x.rss},
                   {"scene", x.scene},
                   {"heapInUse", x.heap.inUse},
                   {"heapFree", x.heap.free},
                   {"heapMapped", x.heap.mapped},
                   {"held", x.held}});
    r["samples"] = s;
    json settledList = json::array();
    for (const Settled& x : settled)
      settledList.push_back(
          {{"wallSeconds", x.wallSeconds}, {"scene", x.scene}, {"rss", x.rss}, {"heapInUse", x.heapInUse}});
    r["settled"] = settledList;
    r["memory"] = Growth(samples, settled);
    std::ofstream out(o.report + ".tmp");
    out << r.dump(1) << "\n";
    out.close();
    std::filesystem::rename(o.report + ".tmp", o.report);
  };
  auto heldNow = [&] {
    json d;
    renderer.Dump(d);
    json held = d["renderer"];
    for (const char* perFrame :
         {"size", "camera", "sprites", "rotated", "particles", "widgets", "cachedTiles", "postProcessed"})
      held.erase(perFrame);
    return held;
  };
  auto collectLog = [&] {
    for (const platform::LogLine& l : Log::Lines()) {
      if (l.level == LogLevel::Message) continue;
      LineCount& c = lines[l.text];
      c.level = l.level == LogLevel::Error ? "error" : "warning";
      ++c.count;
      ++c.scenes[engine.activeSceneName()];
    }
    Log::ClearLines();
  };

  double nextSample = 0;
  const double end = o.minutes * 60;
  std::uniform_real_distribution<double> u(0, 1);
  while (wall() < end) {
    // A scene in turn, chosen at random among those seen least, played for 20 to 90 game seconds.
    std::vector<std::string> least;
    long fewest = -1;
    for (const std::string& s : scenes) {
      const long v = visits[s];
      if (fewest < 0 || v < fewest) least.clear(), fewest = v;
      if (v == fewest) least.push_back(s);
    }
    const std::string scene = least[rng() % least.size()];
    std::snprintf(gScene, sizeof gScene, "%s", scene.c_str());
    player.ReleaseAll();
    if (!engine.LoadSceneNow(scene)) {
      ++visits[scene];
      collectLog();
      continue;
    }
    ++visits[scene];
    ++loads;
    const double playFor = 20 + u(rng) * 70;
    const double began = engine.time().unscaledTime;
    double nextEvent = began + 5 + u(rng) * 15;
    bool settledTaken = false;
    while (engine.time().unscaledTime - began < playFor && wall() < end) {
      const double now = engine.time().unscaledTime;
      player.Frame(now);
      if (now >= nextEvent) {
        nextEvent = now + 5 + u(rng) * 15;
        if (u(rng) < 0.5) {
          // The lethal blow, as a hazard deals it.
          if (auto* hero = engine.scene().FindComponent<game::PlayerController>()) {
            hero->OnDeath();
            ++deaths;
          }
        } else if (u(rng) < 0.3) {
          engine.LoadScene(engine.activeSceneIndex());  // the restart button's way
          ++reloads;
        }
      }
      renderer.SetDrawing(frames % kDrawEvery == 0);
      engine.RunFrame(kFrameTime);
      gFrame = ++frames;
      if (engine.activeSceneName() != gScene)
        std::snprintf(gScene, sizeof gScene, "%s", engine.activeSceneName().c_str());
      if (frames % 600 == 0) collectLog();
      // Only while the loaded scene still plays: a death or the restart button loads it again.
      if (!settledTaken && engine.time().unscaledTime - began >= kSettleSeconds) {
        settledTaken = true;
        if (engine.activeSceneName() == scene)
          settled.push_back({wall(), scene, ResidentBytes(), HeapNow().inUse});
      }
      if (wall() >= nextSample) {
        collectLog();
        samples.push_back({wall(), engine.time().unscaledTime, ResidentBytes(), engine.activeSceneName(),
                           HeapNow(), heldNow()});
        writeReport(false);
        nextSample += o.sampleEvery;
      }
    }
    collectLog();
  }
  samples.push_back(
      {wall(), engine.time().unscaledTime, ResidentBytes(), engine.activeSceneName(), HeapNow(), heldNow()});
  writeReport(true);
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  std::printf("soak: %.1f min, %ld frames, %ld loads, report %s\n", wall() / 60, frames, loads,
              o.report.c_str());
  return 0;
}
