// A body gliding at constant speed, drawn at 60, 120 and 144 Hz: how much the drawn displacement
// varies from frame to frame (largest deviation from the mean step, in per cent), drawn between
// physics steps and, for comparison, at the last step's position.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace platform;

// Largest |step - mean| / mean over the per-frame displacements, in per cent.
double Variation(const std::vector<double>& x) {
  std::vector<double> d;
  for (size_t i = 1; i < x.size(); ++i) d.push_back(x[i] - x[i - 1]);
  double mean = 0;
  for (double v : d) mean += v;
  mean /= static_cast<double>(d.size());
  double worst = 0;
  for (double v : d) worst = std::max(worst, std::fabs(v - mean) / mean);
  return worst * 100;
}

void BM_DrawnPacing(benchmark::State& state) {
  const double hz = static_cast<double>(state.range(0));
  Log::SetConsole(false);
  double drawnVariation = 0, stepVariation = 0;
  for (auto _ : state) {
    EngineConfig c;
    c.contentDir = TWOFOLD_CONTENT_DIR;
    c.headless = true;
    Engine engine(c);
    app::CreateServices(engine);
    engine.Get<PhysicsWorld>().SetGravity({0, 0});
    SceneObject& o = engine.scene().CreateObject("Glider");
    Body& body = o.AddComponent<Body>();
    engine.RunFrame(0);
    body.SetVelocity({4, 0});
    std::vector<double> drawn, stepped;
    const float dt = static_cast<float>(1 / hz);
    for (int i = 0; i < static_cast<int>(hz) * 2; ++i) {
      engine.RunFrame(dt);
      if (i < 4) continue;  // until the first steps are taken
      drawn.push_back(o.DrawnPosition().x);
      stepped.push_back(o.position().x);
    }
    drawnVariation = Variation(drawn);
    stepVariation = Variation(stepped);
  }
  state.counters["drawn_variation_pct"] = drawnVariation;
  state.counters["last_step_variation_pct"] = stepVariation;
}
BENCHMARK(BM_DrawnPacing)->Arg(60)->Arg(120)->Arg(144)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
