// The engine's physics tick (sync, step, pull back, dispatch) against the bare simulation step on the
// same kind of world: 500 dynamic boxes falling into a bin of 200 static colliders, 1000 steps; with
// 1, 4 and 16 such bins side by side (the argument).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <string>

#include "Ratios.h"

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;
constexpr int kSteps = 1000;

void BuildBin(Engine& engine, float x0) {
  Scene& s = engine.scene();
  auto fixed = [&](Vec2 pos, Vec2 size) {
    SceneObject& o = s.CreateObject("Static");
    o.SetPosition(pos + Vec2{x0, 0});
    o.AddComponent<BoxCollider>().size = size;
  };
  for (int i = 0; i < 100; ++i) fixed({-25.0f + i * 0.5f, -0.25f}, {0.5f, 0.5f});  // floor tiles
  for (int i = 0; i < 50; ++i) {
    fixed({-25.5f, 0.5f + i}, {0.5f, 1});  // walls
    fixed({25.5f, 0.5f + i}, {0.5f, 1});
  }
  for (int i = 0; i < 500; ++i) {
    SceneObject& o = s.CreateObject("Box");
    o.SetPosition(Vec2{x0 - 20.0f + (i % 25) * 1.6f, 2.0f + (i / 25) * 1.3f});
    o.SetRotation(static_cast<float>(i % 7) * 5);
    o.AddComponent<Body>();
    o.AddComponent<BoxCollider>().size = {1, 1};
  }
}

void Run(benchmark::State& state, bool engineTick) {
  Log::SetConsole(false);
  for (auto _ : state) {
    state.PauseTiming();
    {
      EngineConfig cfg;
      cfg.contentDir = TWOFOLD_CONTENT_DIR;
      cfg.headless = true;
      Engine engine(cfg);
      app::CreateServices(engine);
      for (int b = 0; b < state.range(0); ++b) BuildBin(engine, b * 60.0f);
      PhysicsWorld& world = engine.Get<PhysicsWorld>();
      world.Sync();  // attach the colliders, so both variants start from the same world
      b2World& sim = world.simulation();
      if (!engineTick) sim.SetContactListener(nullptr);
      state.ResumeTiming();
      for (int i = 0; i < kSteps; ++i) {
        if (engineTick) world.PhysicsStep(kStep);
        else sim.Step(kStep, 8, 3);
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["us_per_step"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EnginePhysicsTick(benchmark::State& state) { Run(state, true); }
void BM_RawWorldStep(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_EnginePhysicsTick)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_RawWorldStep)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  for (const char* n : {"1", "4", "16"})
    ratios.push_back({std::string("engine tick over raw step, ") + n + " bin(s)",
                      std::string("BM_EnginePhysicsTick/") + n + "/min_time:3.000",
                      std::string("BM_RawWorldStep/") + n + "/min_time:3.000", 1.10});
  return bench::RunWithRatios(argc, argv, ratios);
}
