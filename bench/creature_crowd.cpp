// A crowd of 300 hopping creatures and 20 gunners firing at walls, with their projectiles in flight,
// at 1, 4 and 16 times that size (the argument). BM_CrowdSimulation times the frame's simulation:
// first frames, physics ticks with the physics step and its contacts, frame ticks, scheduled calls and
// late ticks, in the engine's frame order, without animation, sound or drawing. BM_CrowdWholeFrame is
// the engine's whole frame without drawing. BM_RayInCrowd is one ground ray cast among the crowd;
// BM_FirstFrameAfterSpawn is the frame after the whole crowd was spawned at once (every creature's
// first frame). The ratios at the end compare the sizes.
#include <benchmark/benchmark.h>

#include <time.h>

#include "Ratios.h"

#include "game/creatures/EnemyWithGun.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace {

using platform::Vec2;
using platform::Vec3;

constexpr int kHoppers = 300;
constexpr int kGunners = 20;
constexpr float kFrame = 1.0f / 60;

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Crowd {
  platform::Engine engine;
  int hoppers, gunners;

  static platform::EngineConfig Config() {
    platform::EngineConfig cfg;
    cfg.contentDir = TWOFOLD_CONTENT_DIR;
    cfg.dataDir = "/tmp/twofold-bench-data";
    cfg.headless = true;
    return cfg;
  }

  // `settle`: run until every gunner has shots in flight and the hoppers have spread out.
  explicit Crowd(int scale, bool settle = true)
      : engine(Config()), hoppers(kHoppers * scale), gunners(kGunners * scale) {
    platform::Log::SetConsole(false);
    nlohmann::json objects = {{{"template", "templates/AudioManager.json"}},
                              {{"template", "templates/Level.json"}}};
    engine.scenes().AddInline("Crowd", {{"settings", {{"physicsStep", 0.02}}}, {"objects", objects}});
    engine.LoadSceneNow("Crowd");
    platform::Scene& scene = engine.scene();
    // The hoppers' floor, 1.6 units a creature, and the gunners' floor below it, each with its wall.
    Floor(Vec2(hoppers * 0.8f, -0.5f), Vec2(hoppers * 1.6f + 20, 1));
    for (int i = 0; i < hoppers; ++i)
      scene.CloneTemplate(i % 3 == 2 ? "templates/creatures/Frog.json" : "templates/creatures/Hopper.json",
                          Vec3(2 + i * 1.6f, 0, 0));
    Floor(Vec2(gunners * 3.0f, -20.5f), Vec2(gunners * 6.0f + 20, 1));
    for (int i = 0; i < gunners; ++i) {
      platform::SceneObject* g =
          scene.CloneTemplate("templates/creatures/Gunner.json", Vec3(i * 6.0f, -20, 0));
      // Staggered, so that the shots do not all leave on the same frame.
      g->GetComponent<game::EnemyWithGun>()->shotSpeed = 1.5f + 0.05f * (i % kGunners);
      Floor(Vec2(i * 6.0f + 5, -19), Vec2(0.4f, 2));
    }
    if (settle)
      for (int i = 0; i < 300; ++i) engine.RunFrame(kFrame);
  }

  void Floor(Vec2 centre, Vec2 size) {
    platform::SceneObject& o = engine.scene().CreateObject("Floor");
    o.SetPosition(Vec3(centre, 0));
    o.AddComponent<platform::BoxCollider>().size = size;
  }

  // The simulation part of Engine::RunFrame, phase by phase; `physics` sums the physics steps' CPU time.
  void Simulate(double& accumulator, double& physics) {
    platform::Time& t = engine.time();
    platform::Scene& scene = engine.scene();
    auto& world = engine.GetOrAddService<platform::PhysicsWorld>();
    t.unscaledDeltaTime = kFrame;
    t.deltaTime = kFrame * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;
    scene.RunFirstFrames();
    accumulator += t.deltaTime;
    while (accumulator >= t.fixedDeltaTime - 1e-7) {
      t.deltaTime = t.fixedDeltaTime;
      t.inPhysicsTick = true;
      scene.RunPhysicsTicks();
      const double start = CpuSeconds();
      world.PhysicsStep(t.fixedDeltaTime);
      physics += CpuSeconds() - start;
      t.inPhysicsTick = false;
      t.deltaTime = kFrame;
      accumulator -= t.fixedDeltaTime;
      t.fixedTime += t.fixedDeltaTime;
    }
    scene.RunFrameTicks();
    scene.RunRoutinesAndCalls(t.deltaTime);
    scene.RunLateTicks();
    scene.ApplyDestroys();
  }

  int Projectiles() const {
    int n = 0;
    for (const auto& r : const_cast<platform::Engine&>(engine).scene().roots())
      n += r->name() == "Projectile";
    return n;
  }
};

void BM_CrowdSimulation(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  double accumulator = 0, physics = 0;
  for (auto _ : state) crowd.Simulate(accumulator, physics);
  // The physics step's part, most of it Box2D's own (its continuous collision scans every contact
  // for each impact of a fast body, so that part grows faster than the crowd).
  state.counters["physics_us"] = benchmark::Counter(physics * 1e6 / static_cast<double>(state.iterations()));
  state.counters["projectiles"] = crowd.Projectiles();
  state.counters["bodies"] = crowd.engine.GetOrAddService<platform::PhysicsWorld>().bodyCount();
}
BENCHMARK(BM_CrowdSimulation)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_CrowdWholeFrame(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) crowd.engine.RunFrame(kFrame);
  state.counters["projectiles"] = crowd.Projectiles();
}
BENCHMARK(BM_CrowdWholeFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->MinTime(2);

// A creature's ground ray between two frames of the running crowd: the frame's changes are synced
// once, as the first ray of a frame does, then every further ray pays for its own path only.
void BM_RayInCrowd(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  auto& world = crowd.engine.GetOrAddService<platform::PhysicsWorld>();
  world.RayCast(Vec2(2, 0.5f), Vec2(0, -1), 1.0f);
  int hits = 0;
  for (auto _ : state) hits += static_cast<bool>(world.RayCast(Vec2(2, 0.5f), Vec2(0, -1), 1.0f));
  state.counters["hit"] = hits > 0;
}
BENCHMARK(BM_RayInCrowd)->Arg(1)->Arg(16)->Unit(benchmark::kNanosecond)->MinTime(1);

void BM_FirstFrameAfterSpawn(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Crowd crowd(static_cast<int>(state.range(0)), false);
      state.ResumeTiming();
      crowd.engine.RunFrame(kFrame);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrameAfterSpawn)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"simulation, 16 x the crowd over 1 x", "BM_CrowdSimulation/16/min_time:2.000",
        "BM_CrowdSimulation/1/min_time:2.000", 18},
       {"whole frame, 16 x the crowd over 1 x", "BM_CrowdWholeFrame/16/min_time:2.000",
        "BM_CrowdWholeFrame/1/min_time:2.000", 18},
       {"one ray, 16 x the crowd over 1 x", "BM_RayInCrowd/16/min_time:1.000",
        "BM_RayInCrowd/1/min_time:1.000", 1.5},
       {"first frame after spawning, 4800 creatures over 300", "BM_FirstFrameAfterSpawn/16/iterations:5",
        "BM_FirstFrameAfterSpawn/1/iterations:5", 16}});
}
