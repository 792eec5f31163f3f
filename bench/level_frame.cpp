// The sandbox level's frame without drawing (input, frame ticks, physics, animation, interface logic)
// and with it; the headless renderer draws every frame unless told not to.
#include <benchmark/benchmark.h>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

namespace {

void SandboxFrame(benchmark::State& state, bool drawing) {
  platform::Log::SetConsole(false);
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  cfg.dataDir = "/tmp/twofold-bench-data";
  cfg.headless = true;
  platform::Engine engine(cfg);
  app::CreateServices(engine);
  auto& input = engine.Get<platform::Input>();
  engine.Get<platform::Renderer>().SetDrawing(drawing);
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
void BM_SandboxFrameWithoutDrawing(benchmark::State& state) {
  SandboxFrame(state, false);
}
void BM_SandboxFrameDrawn(benchmark::State& state) {
  SandboxFrame(state, true);
}
BENCHMARK(BM_SandboxFrameWithoutDrawing)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(BM_SandboxFrameDrawn)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
