// A template file on arbitrary bytes, which may itself name the shipped templates: errors only, and a
// tree that builds is adopted, cloned, ticked and destroyed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/serialization/JsonText.h"
#include "platform/serialization/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::json doc;
  std::string error;
  if (!platform::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
    return 0;
  platform::Engine& engine = fuzz::SharedEngine(TWOFOLD_CONTENT_DIR, true);
  std::vector<std::string> errors;
  std::unique_ptr<platform::SceneObject> root =
      platform::SceneLoader::InstantiateObject(&engine, doc, {}, errors);
  if (!root != !errors.empty()) __builtin_trap();
  if (root) {
    platform::SceneObject& adopted = engine.scene().Adopt(std::move(root));
    engine.scene().Clone(adopted, {}, 0);
    engine.RunFrame(1.0f / 60);
    engine.scene().Destroy(adopted);
    engine.RunFrame(1.0f / 60);
  }
  fuzz::Reset(engine);
  return 0;
}
