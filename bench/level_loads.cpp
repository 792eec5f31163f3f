// Loading levels: what stays behind after many loads, and what a load costs beyond reading its files.
//
// BM_ResidentAfterHundredLevelLoads: every level of the build list in turn, 100 loads, each played
// for half a second with a frame drawn; resident memory after the 100th load (the same scene as the
// first) over that after the first. Goal: at most 1.05.
// BM_LargestSceneLoadVersusItsFiles: the largest scene (most bytes of files it refers to), loaded
// cold in a fresh engine up to its first drawn frame, over the bare parse of its JSON files and the
// decode of its pictures. Goal: at most 2.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

platform::EngineConfig Config() {
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  cfg.dataDir = "/tmp/twofold-bench-loads-" + std::to_string(::getpid());
  cfg.headless = true;
  return cfg;
}

std::vector<std::string> BuildList() {
  std::ifstream in(std::string(TWOFOLD_CONTENT_DIR) + "/scenes/build.json");
  std::vector<std::string> names;
  for (const json& e : json::parse(in)) names.push_back(e["name"]);
  return names;
}

// The scenes a player plays (everything after the menu but the outros, which hold no level).
std::vector<std::string> Levels() {
  std::vector<std::string> out;
  for (const std::string& n : BuildList())
    if (n != "Main Menu" && n.find("Outro") == std::string::npos) out.push_back(n);
  return out;
}

// Half a second, the last few frames drawn as a player would see them.
void Play(platform::Engine& engine, int frames) {
  auto& renderer = engine.Get<platform::Renderer>();
  for (int i = 0; i < frames; ++i) {
    renderer.SetDrawing(i >= frames - 3);
    engine.RunFrame(1.0f / 60);
  }
}

void BM_ResidentAfterHundredLevelLoads(benchmark::State& state) {
  platform::Log::SetConsole(false);
  const std::vector<std::string> levels = Levels();
  for (auto _ : state) {
    platform::Engine engine(Config());
    app::CreateServices(engine);
    engine.scenes().LoadList(engine.ContentPath("scenes/build.json"));
    long first = 0, last = 0;
    for (int load = 0; load < 100; ++load) {
      const std::string& scene = load == 99 ? levels[0] : levels[load % levels.size()];
      if (!engine.LoadSceneNow(scene)) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
      }
      Play(engine, 30);
      if (load == 0) first = ResidentBytes();
      last = ResidentBytes();
    }
    state.counters["first_MB"] = first / 1048576.0;
    state.counters["after100_MB"] = last / 1048576.0;
    state.counters["ratio"] = static_cast<double>(last) / first;
  }
  fs::remove_all(Config().dataDir);
}
BENCHMARK(BM_ResidentAfterHundredLevelLoads)->Unit(benchmark::kSecond)->Iterations(1);

// Every content file a document names, and the files those name, once each.
void Closure(const fs::path& content, const std::string& relative, std::set<std::string>& seen) {
  if (!seen.insert(relative).second) return;
  if (!relative.ends_with(".json") && !relative.ends_with(".tmj") && !relative.ends_with(".tsj")) return;
  std::ifstream in(content / relative);
  json doc = json::parse(in, nullptr, false);
  const fs::path base = fs::path(relative).parent_path();
  std::vector<const json*> todo{&doc};
  while (!todo.empty()) {
    const json* j = todo.back();
    todo.pop_back();
    if (j->is_structured()) {
      for (const json& c : *j) todo.push_back(&c);
      continue;
    }
    if (!j->is_string()) continue;
    std::string s = j->get<std::string>();
    s = s.substr(0, s.find('#'));  // "sprites/x.png#frame"
    if (s.size() < 5 || s.find('.') == std::string::npos) continue;
    for (const fs::path& candidate : {fs::path(s), base / s}) {
      const std::string rel = candidate.lexically_normal().string();
      std::error_code ec;
      if (!rel.starts_with("..") && fs::is_regular_file(content / rel, ec)) {
        Closure(content, rel, seen);
        break;
      }
    }
  }
}

struct SceneFiles {
  std::string name;
  std::vector<std::string> json, images;
  uintmax_t bytes = 0;
};

SceneFiles LargestScene() {
  const fs::path content = TWOFOLD_CONTENT_DIR;
  std::ifstream in(content / "scenes/build.json");
  SceneFiles best;
  for (const json& e : json::parse(in)) {
    std::set<std::string> files;
    Closure(content, e["file"].get<std::string>(), files);
    SceneFiles s;
    s.name = e["name"];
    for (const std::string& f : files) {
      s.bytes += fs::file_size(content / f);
      if (f.ends_with(".png"))
        s.images.push_back(f);
      else if (f.ends_with(".json") || f.ends_with(".tmj") || f.ends_with(".tsj"))
        s.json.push_back(f);
    }
    if (s.bytes > best.bytes) best = s;
  }
  return best;
}

void BM_LargestSceneLoadVersusItsFiles(benchmark::State& state) {
  platform::Log::SetConsole(false);
  const SceneFiles scene = LargestScene();
  const fs::path content = TWOFOLD_CONTENT_DIR;
  double loadSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<platform::Engine>(Config());
    app::CreateServices(*engine);
    engine->scenes().LoadList(engine->ContentPath("scenes/build.json"));
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    if (!engine->LoadSceneNow(scene.name)) {
      state.SkipWithError(("cannot load " + scene.name).c_str());
      return;
    }
    engine->Get<platform::Renderer>().SetDrawing(true);
    engine->RunFrame(1.0f / 60);  // first frames, and every picture of the first view decoded
    auto t1 = std::chrono::steady_clock::now();
    // The same files, read and parsed or decoded with nothing else done.
    for (const std::string& f : scene.json) {
      std::ifstream in(content / f, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      benchmark::DoNotOptimize(json::parse(ss.str(), nullptr, false));
    }
    for (const std::string& f : scene.images) {
      SDL_Surface* s = IMG_Load((content / f).c_str());
      if (s) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(converted);
        SDL_FreeSurface(s);
      }
    }
    auto t2 = std::chrono::steady_clock::now();
    loadSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.SetLabel(scene.name + ": " + std::to_string(scene.json.size()) + " JSON files, " +
                 std::to_string(scene.images.size()) + " pictures, " + std::to_string(scene.bytes / 1024) +
                 " KiB");
  state.counters["load_ms"] = 1000 * loadSeconds / state.iterations();
  state.counters["bare_ms"] = 1000 * bareSeconds / state.iterations();
  state.counters["ratio"] = loadSeconds / bareSeconds;
  fs::remove_all(Config().dataDir);
}
BENCHMARK(BM_LargestSceneLoadVersusItsFiles)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
