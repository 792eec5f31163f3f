// How many pixels a land's frame writes, and what drawing them costs against copying as many pixels
// within the cache (the floor no drawing beats). Headless 1280x720 frames of every land, after two
// seconds of play; counters: screens (pixels written over the frame's pixels), blended (their
// blended share), copies, and over_floor (the frame's drawing time over the in-cache copy of as many
// pixels). Goals: at most 2.5 screens and 2 times the floor.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstring>
#include <vector>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace {

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Seconds per pixel of a copy from one 64 KB block to another (both stay in the cache).
double InCacheCopyPerPixel() {
  static double perPixel = 0;
  if (perPixel > 0) return perPixel;
  std::vector<uint32_t> a(16384, 0x11223344u), b(16384);
  const int rounds = 20000;
  const double start = CpuSeconds();
  for (int i = 0; i < rounds; ++i) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    a[i & 16383] = static_cast<uint32_t>(i);
  }
  perPixel = (CpuSeconds() - start) / (static_cast<double>(rounds) * a.size());
  return perPixel;
}

void LandFrame(benchmark::State& state, const char* scene) {
  platform::Log::SetConsole(false);
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  cfg.dataDir = "/tmp/twofold-bench-data";
  cfg.headless = true;
  platform::Engine engine(cfg);
  app::CreateServices(engine);
  auto& renderer = engine.Get<platform::Renderer>();
  renderer.SetOffscreenSize(1280, 720);
  engine.scenes().LoadList(engine.ContentPath("scenes/build.json"));
  if (!engine.LoadSceneNow(scene)) {
    state.SkipWithError("the scene did not load");
    return;
  }
  for (int i = 0; i < 120; ++i) engine.RunFrame(1.0f / 60);
  double drawing = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    renderer.Render();
    drawing += CpuSeconds() - start;
  }
  const auto& s = renderer.stats();
  const double perFrame = drawing / static_cast<double>(state.iterations());
  state.counters["screens"] = static_cast<double>(s.pixels) / (1280.0 * 720.0);
  state.counters["blended"] =
      s.pixels ? static_cast<double>(s.blendedPixels) / static_cast<double>(s.pixels) : 0;
  state.counters["copies"] = s.copies;
  state.counters["over_floor"] = perFrame / (static_cast<double>(s.pixels) * InCacheCopyPerPixel());
}

#define LAND(id, name)                    \
  void BM_##id(benchmark::State& state) { \
    LandFrame(state, name);               \
  }                                       \
  BENCHMARK(BM_##id)->Unit(benchmark::kMillisecond)->MinTime(1);
LAND(MainMenu, "Main Menu")
LAND(Tutorial, "Tutorial")
LAND(Level1, "Level 1")
LAND(Level2Good, "Level 2 Good")
LAND(Level2Evil, "Level 2 Evil")
LAND(Level3Good, "Level 3 Good")
LAND(Level3Evil, "Level 3 Evil")
LAND(Level4Good, "Level 4 Good")
LAND(Level4Evil, "Level 4 Evil")
LAND(Level5Good, "Level 5 Good")
LAND(Level5Evil, "Level 5 Evil")
LAND(Level6Good, "Level 6 Good")
LAND(Level6Evil, "Level 6 Evil")
LAND(Sandbox, "Sandbox")

}  // namespace

BENCHMARK_MAIN();
