// The sandbox level's frame without drawing: input, frame ticks, physics, animation, interface logic.
#include <benchmark/benchmark.h>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace {

void BM_SandboxFrameWithoutDrawing(benchmark::State& state) {
  platform::Log::SetConsole(false);
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  cfg.dataDir = "/tmp/twofold-bench-data";
  cfg.headless = true;
  platform::Engine engine(cfg);
  app::CreateServices(engine);
  auto& input = engine.Get<platform::Input>();
  engine.scenes().LoadList(engine.ContentPath("scenes/build.json"));
  if (!engine.LoadSceneNow("Sandbox")) {
    state.SkipWithError("the sandbox did not load");
    return;
  }
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60);
  bool right = true;
  long frame = 0;
  for (auto _ : state) {
    // Walk back and forth so the hero animates and the camera follows.
    if (frame++ % 240 == 0) {
      input.QueueKey(right ? platform::Key::A : platform::Key::D, false);
      input.QueueKey(right ? platform::Key::D : platform::Key::A, true);
      right = !right;
    }
    engine.RunFrame(1.0f / 60);
  }
}
BENCHMARK(BM_SandboxFrameWithoutDrawing)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
