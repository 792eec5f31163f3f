#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace testsupport {

inline platform::EngineConfig TestConfig() {
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  cfg.headless = true;
  return cfg;
}

// An engine for one test, with a clean log.
struct TestEngine {
  TestEngine() : engine(TestConfig()) { platform::Log::ClearLines(); }
  explicit TestEngine(platform::EngineConfig cfg) : engine(std::move(cfg)) { platform::Log::ClearLines(); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
  platform::Scene& scene() { return engine.scene(); }
  platform::Engine engine;
};

}  // namespace testsupport
