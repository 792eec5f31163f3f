// A crowd of 300 hopping creatures and 20 gunners firing at walls, with their projectiles in flight.
// BM_CrowdSimulation times the frame's simulation: first frames, physics ticks with the physics step
// and its contacts, frame ticks, scheduled calls and late ticks, in the engine's frame order, without
// animation, sound or drawing. BM_CrowdWholeFrame is the engine's whole frame without drawing.
#include <benchmark/benchmark.h>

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

struct Crowd {
  platform::Engine engine;

  static platform::EngineConfig Config() {
    platform::EngineConfig cfg;
    cfg.contentDir = TWOFOLD_CONTENT_DIR;
    cfg.dataDir = "/tmp/twofold-bench-data";
    cfg.headless = true;
    return cfg;
  }

  Crowd() : engine(Config()) {
    platform::Log::SetConsole(false);
    nlohmann::json objects = {{{"template", "templates/AudioManager.json"}}, {{"template", "templates/Level.json"}}};
    engine.scenes().AddInline("Crowd", {{"settings", {{"physicsStep", 0.02}}}, {"objects", objects}});
    engine.LoadSceneNow("Crowd");
    platform::Scene& scene = engine.scene();
    // The hoppers' floor, 1.6 units a creature, and the gunners' floor below it, each with its wall.
    Floor(Vec2(kHoppers * 0.8f, -0.5f), Vec2(kHoppers * 1.6f + 20, 1));
    for (int i = 0; i < kHoppers; ++i)
      scene.CloneTemplate(i % 3 == 2 ? "templates/creatures/Frog.json" : "templates/creatures/Hopper.json",
                          Vec3(2 + i * 1.6f, 0, 0));
    Floor(Vec2(kGunners * 3.0f, -20.5f), Vec2(kGunners * 6.0f + 20, 1));
    for (int i = 0; i < kGunners; ++i) {
      platform::SceneObject* g = scene.CloneTemplate("templates/creatures/Gunner.json", Vec3(i * 6.0f, -20, 0));
      // Staggered, so that the shots do not all leave on the same frame.
      g->GetComponent<game::EnemyWithGun>()->shotSpeed = 1.5f + 0.05f * i;
      Floor(Vec2(i * 6.0f + 5, -19), Vec2(0.4f, 2));
    }
    // Into the steady state: every gunner has shots in flight, the hoppers have spread out.
    for (int i = 0; i < 300; ++i) engine.RunFrame(kFrame);
  }

  void Floor(Vec2 centre, Vec2 size) {
    platform::SceneObject& o = engine.scene().CreateObject("Floor");
    o.SetPosition(Vec3(centre, 0));
    o.AddComponent<platform::BoxCollider>().size = size;
  }

  // The simulation part of Engine::RunFrame, phase by phase.
  void Simulate(double& accumulator) {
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
      world.PhysicsStep(t.fixedDeltaTime);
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
    for (const auto& r : const_cast<platform::Engine&>(engine).scene().roots()) n += r->name() == "Projectile";
    return n;
  }
};

void BM_CrowdSimulation(benchmark::State& state) {
  Crowd crowd;
  double accumulator = 0;
  for (auto _ : state) crowd.Simulate(accumulator);
  state.counters["projectiles"] = crowd.Projectiles();
  state.counters["bodies"] = crowd.engine.GetOrAddService<platform::PhysicsWorld>().bodyCount();
}
BENCHMARK(BM_CrowdSimulation)->Unit(benchmark::kMicrosecond)->MinTime(3);

void BM_CrowdWholeFrame(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) crowd.engine.RunFrame(kFrame);
  state.counters["projectiles"] = crowd.Projectiles();
}
BENCHMARK(BM_CrowdWholeFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
