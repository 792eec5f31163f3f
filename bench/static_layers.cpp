// The sandbox's frame (the whole frame: simulation, animation, drawing on the headless software
// renderer), and the same with a map four times as large (its tile layers copied three times beside
// and below), each with the static layers cached and drawn tile by tile. The cached large map should
// cost at most 1.2 times the cached sandbox.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticLayer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace platform;

struct Sandbox {
  explicit Sandbox(bool large, bool cached) : engine(Config()) {
    Log::SetConsole(false);
    app::CreateServices(engine);
    engine.scenes().LoadList(engine.ContentPath("scenes/build.json"));
    engine.scenes().LoadList(engine.ContentPath("scenes/extras.json"), true);
    if (!engine.LoadSceneNow("Sandbox")) return;
    if (large) {
      // The map is 72 x 10 tiles: three more copies of its tile layers make it 144 x 20.
      std::vector<SceneObject*> layers;
      for (StaticLayer* l : engine.scene().FindComponents<StaticLayer>()) layers.push_back(&l->object());
      for (SceneObject* tiles : layers)
        for (Vec2 shift : {Vec2{72, 0}, Vec2{0, -10}, Vec2{72, -10}})
          engine.scene().Clone(*tiles, Vec3(tiles->localPosition().xy() + shift, tiles->localPosition().z), 0,
                               tiles->parent());
    }
    for (StaticLayer* l : engine.scene().FindComponents<StaticLayer>(true)) l->cached = cached;
    for (int i = 0; i < 30; ++i) engine.RunFrame(1.0f / 60);  // loaded, settled, squares made
  }
  static EngineConfig Config() {
    EngineConfig c;
    c.contentDir = TWOFOLD_CONTENT_DIR;
    c.headless = true;
    return c;
  }
  Engine engine;
};

void Frame(benchmark::State& state, bool large, bool cached) {
  Sandbox s(large, cached);
  for (auto _ : state) s.engine.RunFrame(1.0f / 60);
  const Renderer& r = s.engine.Get<Renderer>();
  state.counters["sprites"] = r.stats().sprites;
  state.counters["cachedTiles"] = r.stats().cachedTiles;
  state.counters["objects"] = static_cast<double>(s.engine.scene().ObjectCount());
}

void BM_SandboxCached(benchmark::State& state) {
  Frame(state, false, true);
}
void BM_SandboxTileByTile(benchmark::State& state) {
  Frame(state, false, false);
}
void BM_LargeMapCached(benchmark::State& state) {
  Frame(state, true, true);
}
void BM_LargeMapTileByTile(benchmark::State& state) {
  Frame(state, true, false);
}
BENCHMARK(BM_SandboxCached)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LargeMapCached)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SandboxTileByTile)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LargeMapTileByTile)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
