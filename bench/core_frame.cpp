// Frame cost of a scene of many objects, each with one component doing a trivial frame tick.
#include <benchmark/benchmark.h>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace {

class Counter : public platform::Component {
 public:
  long ticks = 0;
  void OnFrameTick() override { ++ticks; }
};

void BM_FrameOfTrivialComponents(benchmark::State& state) {
  platform::Log::SetConsole(false);
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  platform::Engine engine(cfg);
  app::CreateServices(engine);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine.scene().CreateObject("Object").AddComponent<Counter>();
  engine.RunFrame(1.0f / 60);  // first frames
  for (auto _ : state) engine.RunFrame(1.0f / 60);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfTrivialComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
