// Cost of the animation phase (the reported time is one frame of all of them): many controllers, each playing
// a looping clip on six child transforms.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/animation/AnimationController.h"
#include "platform/animation/AnimationService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace {

using platform::json;

const char* kRig = R"json({
  "parameters": [{"name": "Move", "type": "flag"}],
  "clips": {
    "Idle": {"length": 1, "curves": [{"path": "Body", "property": "position.y", "keys": [[0, 0], [0.5, 0.05], [1, 0]]}]},
    "Walk": {"length": 0.8, "curves": [
      {"path": "Body", "property": "position.y", "keys": [[0, 0], [0.2, 0.1], [0.4, 0], [0.6, 0.1], [0.8, 0]]},
      {"path": "Head", "property": "rotation", "keys": [[0, -4], [0.4, 4], [0.8, -4]]},
      {"path": "ArmL", "property": "rotation", "keys": [[0, 30], [0.4, -30], [0.8, 30]]},
      {"path": "ArmR", "property": "rotation", "keys": [[0, -30], [0.4, 30], [0.8, -30]]},
      {"path": "LegL", "property": "rotation", "keys": [[0, -25], [0.4, 25], [0.8, -25]]},
      {"path": "LegR", "property": "scale.y", "keys": [[0, 1], [0.4, 0.9], [0.8, 1]]}]}},
  "layers": [{"default": "Walk",
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"}],
    "transitions": [{"from": "Walk", "to": "Idle", "when": [{"flag": "Move", "is": false}], "blend": 0.2},
                    {"from": "Idle", "to": "Walk", "when": [{"flag": "Move"}], "blend": 0.2}]}]})json";

struct Fixture {
  platform::Engine engine;
  platform::AnimationService* service = nullptr;
  std::vector<platform::AnimationController*> controllers;

  static platform::EngineConfig Config() {
    platform::EngineConfig cfg;
    cfg.contentDir = TWOFOLD_CONTENT_DIR;
    cfg.headless = true;
    return cfg;
  }
  explicit Fixture(int n) : engine(Config()) {
    platform::Log::SetConsole(false);
    engine.AddService<platform::AnimationService>(engine);
    std::vector<std::string> errors;
    auto def = platform::AnimationDefinition::Parse(json::parse(kRig), "animations/bench.json", errors);
    for (int i = 0; i < n; ++i) {
      auto& root = engine.scene().CreateObject("Rig");
      for (const char* part : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"})
        engine.scene().CreateObject(part, &root);
      auto& c = root.AddComponent<platform::AnimationController>();
      c.SetDefinition(def);
      c.SetFlag("Move", true);
      controllers.push_back(&c);
    }
    engine.RunFrame(1.0f / 60);
    service = engine.Service<platform::AnimationService>();
  }
};

// The animation phase alone, as the frame loop calls it.
void BM_AnimateControllers(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) f.service->Animate(1.0f / 60);
}
BENCHMARK(BM_AnimateControllers)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same while every controller cross-fades between its two states (two clips sampled per frame).
void BM_AnimateControllersBlending(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  bool move = false;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 12 == 0) {  // a new 0.2 s blend every 12 frames keeps them blending
      for (auto* c : f.controllers) c->SetFlag("Move", move);
      move = !move;
    }
    f.service->Animate(1.0f / 60);
  }
}
BENCHMARK(BM_AnimateControllersBlending)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole engine frame around it, for scale.
void BM_FrameWithControllers(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) f.engine.RunFrame(1.0f / 60);
}
BENCHMARK(BM_FrameWithControllers)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
