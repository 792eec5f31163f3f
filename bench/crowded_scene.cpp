// A scene crowded with crates (placed as a map places its objects: every one at its own spot, resting
// on the ground in a row, or all dropped on one spot): the physics tick for each count, with the
// world's continuous collision on (the engine's setting) and off, to show where a crowd's cost goes.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/SceneLoader.h"

namespace {

using namespace platform;
using nlohmann::json;

// layout 0: a row resting on the ground; 1: a heap of overlapping crates over 10 units.
void Crowd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool heap = state.range(1) != 0, continuous = state.range(2) != 0;
  Log::SetConsole(false);
  EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  cfg.headless = true;
  Engine engine(cfg);
  app::CreateServices(engine);
  const float width = heap ? 10.0f : static_cast<float>(count) + 10;
  json ground = {{"name", "Ground"},
                 {"position", {width / 2 - 5, -0.5f, 0}},
                 {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {width + 10, 1}}}}}}}};
  engine.scenes().AddInline("Crowd", json{{"objects", {ground}}});
  if (!engine.LoadSceneNow("Crowd")) state.SkipWithError("the scene did not load");
  // Placed one by one, as a spawner would: a scene file with this many is refused by the loader.
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> errors;
    std::unique_ptr<SceneObject> crate =
        SceneLoader::InstantiateTemplate(engine, "templates/props/Crate.json", errors);
    if (!crate) {
      state.SkipWithError("no crate");
      return;
    }
    const float x = heap ? static_cast<float>((i * 7919) % 1000) / 100.0f : static_cast<float>(i);
    const float y = heap ? static_cast<float>((i * 104729) % 1000) / 100.0f : 0.0f;
    crate->SetPosition(Vec2{x, y});
    engine.scene().Adopt(std::move(crate));
  }
  PhysicsWorld& world = engine.Get<PhysicsWorld>();
  world.simulation().SetContinuousPhysics(continuous);
  for (int i = 0; i < 5; ++i) world.PhysicsStep(0.02f);  // contacts made, the first fall solved
  for (auto _ : state) world.PhysicsStep(0.02f);
  state.counters["contacts"] = world.simulation().GetContactCount();
}

}  // namespace

BENCHMARK(Crowd)
    ->ArgNames({"crates", "heap", "continuous"})
    ->ArgsProduct({{1000, 3000, 10000}, {0}, {1, 0}})
    ->ArgsProduct({{300, 1000, 2000}, {1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

BENCHMARK_MAIN();
