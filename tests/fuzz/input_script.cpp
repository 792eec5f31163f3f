// An input script on arbitrary bytes against a small scene with widgets: errors only; a script that
// reads plays its first second of events.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/serialization/JsonText.h"
#include "platform/serialization/SceneLoader.h"

// Bytes that are not JSON return before the engine is touched, so they need no reset; past that
// point the run ends in Reset, whether or not the script was accepted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::json doc;
  std::string error;
  if (!platform::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
    return 0;
  platform::Engine& engine = fuzz::SharedEngine(TWOFOLD_CONTENT_DIR, true);
  static const char* const kScene = R"({"objects": [{"name": "Canvas",
    "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}],
    "children": [{"name": "Jump", "components": [{"type": "Button"}]},
                 {"name": "Joystick", "tag": "Joystick", "components": [{"type": "Joystick"}]},
                 {"name": "Slider", "components": [{"type": "Slider"}]}]}]})";
  // Parsed once for the whole run, while the objects are built anew for each input, because
  // ReplaceContent takes the roots over.
  static const platform::json scene = platform::json::parse(kScene);
  platform::LoadResult r = platform::SceneLoader::FromJson(&engine, scene, "fuzz scene");
  // This scene is fixed text, so a failure here does not come from the input's bytes.
  if (!r.ok()) __builtin_trap();
  engine.scene().ReplaceContent(std::move(r.roots));
  auto& input = engine.Get<platform::Input>();
  // Ten frames of 0.1 s make up the second; a refused script runs none.
  if (input.SetScript(doc, error))
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.1f);
  // Reset puts a new Input service in place, so the reference above must not be used after it.
  fuzz::Reset(engine);
  return 0;
}
