#pragma once
// One engine for a whole fuzzing run. Making one per input (a sound device opened and closed, the
// store read and written back) costs far more than most inputs themselves.
// After each input it is put back as a new engine stands, so an input that fails also fails when
// replayed on its own in a fresh process.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Services.h"
#include "platform/ads/TestAdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/CameraShake.h"
#include "platform/scene/Scene.h"

namespace fuzz {

inline constexpr const char* kEmptyScene = "fuzz: empty";

// Made on first use and never destroyed: its services outlive any input, and a run ends by exit().
inline platform::Engine& SharedEngine(const char* contentDir, bool headless) {
  static platform::Engine* engine = [&] {
    platform::Log::SetConsole(false);
    // Its sound device is never closed either; the library's warning about that at exit is noise.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    platform::EngineConfig cfg;
    cfg.contentDir = contentDir;
    cfg.headless = headless;
    // A store of its own, so that no input reads or writes the player's.
    static char dir[] = "/tmp/twofold-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    cfg.dataDir = dir;
    auto* e = new platform::Engine(cfg);
    app::CreateServices(*e);
    e->scenes().AddInline(kEmptyScene, platform::json{{"objects", platform::json::array()}});
    return e;
  }();
  return *engine;
}

// Everything an input could leave behind: objects (kept ones too), the clock and the physics step,
// random numbers, the scene's settings (through the engine's own load of an empty scene), stored
// values, held keys and pointers and scripts, ad and shake state, muting, the log.
inline void Reset(platform::Engine& engine) {
  // A load asked for outside a frame would otherwise happen in the next input's first frame.
  if (engine.loadPending()) engine.RunFrame(0);
  engine.scene().Clear();
  engine.time() = platform::Time{};
  engine.random().Seed(platform::EngineConfig{}.seed);
  auto& prefs = engine.Get<platform::Preferences>();
  if (!prefs.values().empty()) prefs.DeleteAll();
  // Nothing keeps a reference to these once the scene is empty; new ones are cheaper than undoing.
  engine.AddService<platform::Input>(engine);
  if (engine.Service<platform::TestAdService>()) engine.AddService<platform::TestAdService>(engine);
  engine.AddService<platform::CameraShake>(engine);
  engine.Get<platform::AudioSystem>().SetMuted(false);
  if (!engine.LoadSceneNow(kEmptyScene)) std::abort();
  platform::Log::ClearLines();
}

}  // namespace fuzz
