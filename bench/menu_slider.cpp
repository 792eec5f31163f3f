// The main thread's cost of one step of a dragged main-menu volume slider: the shipped write off the
// frame against writing the store to disk inside the change (the flush the slider asks for).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/Services.h"
#include "game/menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Slider.h"

namespace {

struct MenuEngine {
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("twofold-bench-menu-" + std::to_string(::getpid()));
  std::unique_ptr<platform::Engine> engine;
  platform::Slider* music = nullptr;
  MenuEngine() {
    platform::Log::SetConsole(false);
    platform::EngineConfig cfg;
    cfg.contentDir = TWOFOLD_CONTENT_DIR;
    cfg.dataDir = data.string();
    cfg.headless = true;
    engine = std::make_unique<platform::Engine>(cfg);
    app::CreateServices(*engine);
    engine->scenes().LoadList(engine->ContentPath("scenes/build.json"));
    engine->LoadSceneNow("Main Menu");
    engine->RunFrame(1.0f / 60);
    if (auto* o = engine->scene().FindPath("Canvas/Settings Panel/Window/Music/Music Slider"))
      music = o->GetComponent<platform::Slider>();
  }
  ~MenuEngine() {
    engine.reset();
    std::filesystem::remove_all(data);
  }
};

// What the menu does: store, hand the write to the worker, set the volume.
void BM_SliderStep_WriteOffTheFrame(benchmark::State& state) {
  MenuEngine m;
  if (!m.music) {
    state.SkipWithError("no music slider");
    return;
  }
  int i = 0;
  for (auto _ : state) m.music->SetValue((++i % 100) / 100.0f);
  m.engine->Get<platform::Preferences>().WaitForBackgroundSave();
}
BENCHMARK(BM_SliderStep_WriteOffTheFrame)->Unit(benchmark::kMicrosecond);

// The same step with the store written to disk before the change returns.
void BM_SliderStep_FlushOnTheFrame(benchmark::State& state) {
  MenuEngine m;
  if (!m.music) {
    state.SkipWithError("no music slider");
    return;
  }
  auto& prefs = m.engine->Get<platform::Preferences>();
  int i = 0;
  for (auto _ : state) {
    m.music->SetValue((++i % 100) / 100.0f);
    prefs.Save();
  }
}
BENCHMARK(BM_SliderStep_FlushOnTheFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
