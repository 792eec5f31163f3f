// The engine's physics tick (sync, step, pull back, dispatch) against the bare simulation step on the
// same kind of world: 500 dynamic boxes falling into a bin of 200 static colliders, 1000 steps; with
// 1, 4 and 16 such bins side by side (the argument).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <time.h>

#include <cstdio>
#include <string>

#include "Ratios.h"

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace platform;

// Run builds an identical bin of boxes for every iteration and times only the kSteps steps, taken
// either through PhysicsWorld::PhysicsStep or directly on the b2World beneath it. The two
// registered benchmarks differ only in the flag they pass to Run. RatioReporter notes their times
// as they are reported, and main hands it to the library so that it can print the comparison at
// the end.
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

struct Bins {
  Engine engine;
  PhysicsWorld& world;
  static EngineConfig Config() {
    EngineConfig cfg;
    cfg.contentDir = TWOFOLD_CONTENT_DIR;
    cfg.headless = true;
    return cfg;
  }
  explicit Bins(int bins)
      : engine(Config()), world((app::CreateServices(engine), engine.Get<PhysicsWorld>())) {
    for (int b = 0; b < bins; ++b) BuildBin(engine, b * 60.0f);
    world.Sync();  // attach the colliders, so both variants start from the same world
  }
};

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void Run(benchmark::State& state, bool engineTick) {
  Log::SetConsole(false);
  for (auto _ : state) {
    state.PauseTiming();
    {
      Bins bins(static_cast<int>(state.range(0)));
      b2World& sim = bins.world.simulation();
      if (!engineTick) sim.SetContactListener(nullptr);
      state.ResumeTiming();
      for (int i = 0; i < kSteps; ++i) {
        if (engineTick)
          bins.world.PhysicsStep(kStep);
        else
          sim.Step(kStep, 8, 3);
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The two side by side: twin worlds stepped in turns of 50 steps, each turn timed on this thread's
// CPU clock, so that a busy machine slows both alike. `ratio` is the engine's time over the raw one.
void BM_EngineOverRawPaired(benchmark::State& state) {
  Log::SetConsole(false);
  double engineTime = 0, rawTime = 0;
  for (auto _ : state) {
    Bins a(static_cast<int>(state.range(0))), b(static_cast<int>(state.range(0)));
    b2World& raw = b.world.simulation();
    raw.SetContactListener(nullptr);
    for (int i = 0; i < kSteps; i += 50) {
      double t0 = CpuSeconds();
      for (int k = 0; k < 50; ++k) a.world.PhysicsStep(kStep);
      double t1 = CpuSeconds();
      for (int k = 0; k < 50; ++k) raw.Step(kStep, 8, 3);
      double t2 = CpuSeconds();
      engineTime += t1 - t0;
      rawTime += t2 - t1;
    }
  }
  state.counters["ratio"] = engineTime / rawTime;
  state.counters["raw_us_per_step"] = rawTime * 1e6 / (static_cast<double>(state.iterations()) * kSteps);
  std::printf("paired, %d bin(s): engine tick over raw step %.3f (goal <= 1.10)\n",
              static_cast<int>(state.range(0)), engineTime / rawTime);
}
BENCHMARK(BM_EngineOverRawPaired)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_EnginePhysicsTick(benchmark::State& state) {
  Run(state, true);
}
void BM_RawWorldStep(benchmark::State& state) {
  Run(state, false);
}
BENCHMARK(BM_EnginePhysicsTick)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_RawWorldStep)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  for (const char* n : {"1"})
    ratios.push_back({std::string("engine tick over raw step, ") + n + " bin(s)",
                      std::string("BM_EnginePhysicsTick/") + n + "/min_time:3.000",
                      std::string("BM_RawWorldStep/") + n + "/min_time:3.000", 1.10});
  return bench::RunWithRatios(argc, argv, ratios);
}
