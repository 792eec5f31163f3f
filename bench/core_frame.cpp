// Frame cost of a scene of many objects, each with one component doing a trivial frame tick, per
// component: the scene's frame-tick pass and the whole frame, against the floor of a bare virtual call
// on each of the same components.
#include <benchmark/benchmark.h>

#include "Ratios.h"
#include "platform/scene/Scene.h"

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

constexpr int kComponents = 10000;

struct Trivial {
  platform::Engine engine;
  std::vector<Counter*> counters;
  static platform::EngineConfig Config() {
    platform::EngineConfig cfg;
    cfg.contentDir = TWOFOLD_CONTENT_DIR;
    return cfg;
  }
  Trivial() : engine(Config()) {
    platform::Log::SetConsole(false);
    app::CreateServices(engine);
    for (int i = 0; i < kComponents; ++i)
      counters.push_back(&engine.scene().CreateObject("Object").AddComponent<Counter>());
    engine.RunFrame(1.0f / 60);  // first frames
  }
};

void PerComponent(benchmark::State& state) {
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kComponents,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameOfTrivialComponents(benchmark::State& state) {
  Trivial t;
  for (auto _ : state) t.engine.RunFrame(1.0f / 60);
  PerComponent(state);
}
BENCHMARK(BM_FrameOfTrivialComponents)->Unit(benchmark::kMicrosecond);

void BM_FrameTickPass(benchmark::State& state) {
  Trivial t;
  for (auto _ : state) t.engine.scene().RunFrameTicks();
  PerComponent(state);
}
BENCHMARK(BM_FrameTickPass)->Unit(benchmark::kMicrosecond);

// The floor: the same components' hook called straight from a list of them.
void BM_BareVirtualCalls(benchmark::State& state) {
  Trivial t;
  std::vector<platform::Component*> list(t.counters.begin(), t.counters.end());
  for (auto _ : state) {
    for (platform::Component* c : list) c->OnFrameTick();
    benchmark::ClobberMemory();
  }
  PerComponent(state);
}
BENCHMARK(BM_BareVirtualCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"frame-tick pass over bare virtual calls", "BM_FrameTickPass", "BM_BareVirtualCalls", 5},
       {"whole frame over bare virtual calls", "BM_FrameOfTrivialComponents", "BM_BareVirtualCalls", 5}});
}
