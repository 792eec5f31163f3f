#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"

namespace testsupport {

// One frame at 60 Hz, the step most tests play at.
inline constexpr float kDt = 1.0f / 60;

// A data folder of the test's own: tests never read or write the user's saved game.
inline std::string FreshDataDir() {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("twofold-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  return dir.string();
}

inline platform::EngineConfig TestConfig() {
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  cfg.dataDir = FreshDataDir();
  cfg.headless = true;
  return cfg;
}

// An engine for one test with the game's services, and a clean log.
// Removes a test's data folder once the engine (declared after it) has closed and written its store.
struct DataDirCleaner {
  std::string path;
  ~DataDirCleaner() {
    std::error_code ec;
    if (path.find("twofold-test-") != std::string::npos) std::filesystem::remove_all(path, ec);
  }
};

struct TestEngine {
  TestEngine() : TestEngine(TestConfig()) {}
  explicit TestEngine(platform::EngineConfig cfg)
      : cleaner{cfg.dataDir.empty() ? (cfg.dataDir = FreshDataDir()) : cfg.dataDir}, engine(std::move(cfg)) {
    app::CreateServices(engine);
    // Drawing offscreen costs most of a frame; tests that look at pictures turn it on.
    engine.Get<platform::Renderer>().SetDrawing(false);
    platform::Log::ClearLines();
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
  platform::Scene& scene() { return engine.scene(); }
  DataDirCleaner cleaner;
  platform::Engine engine;
};

}  // namespace testsupport
