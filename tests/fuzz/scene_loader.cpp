// Feeds arbitrary bytes to the scene loader as a scene file: it must report errors, never crash,
// and a scene that loads must also survive being adopted, cloned, ticked and destroyed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "platform/serialization/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Engine& engine = fuzz::SharedEngine(TWOFOLD_TEST_FIXTURES, false);
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::LoadResult r = platform::SceneLoader::FromText(&engine, text, "fuzz.json");
  if (r.ok()) {
    engine.scene().ReplaceContent(std::move(r.roots));
    if (!engine.scene().roots().empty()) engine.scene().Clone(*engine.scene().roots().front(), {}, 0);
    engine.RunFrame(1.0f / 60);
    engine.RunFrame(1.0f / 60);
  }
  fuzz::Reset(engine);
  return 0;
}
