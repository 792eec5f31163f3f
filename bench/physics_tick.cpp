// The engine's physics tick (sync, step, pull back, dispatch) against the bare simulation step on the
// same kind of world: 500 dynamic boxes falling into a bin of 200 static colliders, 1000 steps.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>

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

void BuildBin(Engine& engine) {
  Scene& s = engine.scene();
  auto fixed = [&](Vec2 pos, Vec2 size) {
    SceneObject& o = s.CreateObject("Static");
    o.SetPosition(pos);
    o.AddComponent<BoxCollider>().size = size;
  };
  for (int i = 0; i < 100; ++i) fixed({-25.0f + i * 0.5f, -0.25f}, {0.5f, 0.5f});  // floor tiles
  for (int i = 0; i < 50; ++i) {
    fixed({-25.5f, 0.5f + i}, {0.5f, 1});  // walls
    fixed({25.5f, 0.5f + i}, {0.5f, 1});
  }
  for (int i = 0; i < 500; ++i) {
    SceneObject& o = s.CreateObject("Box");
    o.SetPosition(Vec2{-20.0f + (i % 25) * 1.6f, 2.0f + (i / 25) * 1.3f});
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
      BuildBin(engine);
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
BENCHMARK(BM_EnginePhysicsTick)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_RawWorldStep)->Unit(benchmark::kMillisecond)->MinTime(3);

// Prints the overhead ratio of the two runs after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto e = times_.find("BM_EnginePhysicsTick/min_time:3.000");
    auto r = times_.find("BM_RawWorldStep/min_time:3.000");
    if (e != times_.end() && r != times_.end() && r->second > 0)
      std::printf("engine tick %.2f ms, raw step %.2f ms per %d steps: overhead ratio %.3f (goal <= 1.25)\n",
                  e->second, r->second, kSteps, e->second / r->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
