// An input script on arbitrary bytes against a small scene with widgets: errors only; a script that
// reads plays its first second of events.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/serialization/JsonText.h"
#include "platform/serialization/SceneLoader.h"

// Turns the bytes into JSON first, so text that does not parse returns before the cost of building
// an engine. Each input that parses gets a new headless engine and the same fixed canvas, so no
// widget state carries over from one input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (platform::Log::SetConsole(false), true);
  (void)quiet;
  platform::json doc;
  std::string error;
  if (!platform::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), doc, error)) return 0;
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  cfg.headless = true;
  platform::Engine engine(cfg);
  app::CreateServices(engine);
  static const char* const kScene = R"({"objects": [{"name": "Canvas",
    "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}],
    "children": [{"name": "Jump", "components": [{"type": "Button"}]},
                 {"name": "Joystick", "tag": "Joystick", "components": [{"type": "Joystick"}]},
                 {"name": "Slider", "components": [{"type": "Slider"}]}]}]})";
  platform::LoadResult r = platform::SceneLoader::FromText(&engine, kScene, "fuzz scene");
  // The scene text is constant, so a failed load never depends on the fuzzed bytes and stops the
  // run at once.
  if (!r.ok()) __builtin_trap();
  engine.scene().ReplaceContent(std::move(r.roots));
  auto& input = engine.Get<platform::Input>();
  // Ten frames of 0.1 s make up that second; a rejected script runs no frame.
  if (input.SetScript(doc, error))
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.1f);
  platform::Log::ClearLines();
  return 0;
}
