// Cost of loading a scene of many objects: parsing, building, adopting and the first frame.
#include <benchmark/benchmark.h>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// Objects in rows, each a trigger box with a child, as a level's pickups and props are.
platform::json SceneOf(int objects) {
  platform::json list = platform::json::array();
  for (int i = 0; i < objects; ++i)
    list.push_back({{"name", "Prop " + std::to_string(i)},
                    {"position", {i % 200, i / 200, 0}},
                    {"components", {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}}},
                    {"children", {{{"name", "Mark"}}}}});
  return {{"objects", list}};
}

void BM_LoadSceneOfObjects(benchmark::State& state) {
  platform::Log::SetConsole(false);
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  cfg.headless = true;
  platform::Engine engine(cfg);
  app::CreateServices(engine);
  const int n = static_cast<int>(state.range(0));
  engine.scenes().AddInline("Empty", {{"objects", platform::json::array()}});
  engine.scenes().AddInline("Many", SceneOf(n));
  for (auto _ : state) {
    if (!engine.LoadSceneNow("Many")) state.SkipWithError("the scene did not load");
    engine.RunFrame(1.0f / 60);
    // Unloading is half of every scene change.
    engine.LoadSceneNow("Empty");
  }
  state.counters["objects_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadSceneOfObjects)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
