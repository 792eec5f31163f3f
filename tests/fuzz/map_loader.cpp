// A Tiled map on arbitrary bytes, with the shipped tilesets and templates beside it: errors only, and
// a map that translates builds, adopts and runs a frame.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/serialization/JsonText.h"
#include "platform/serialization/SceneLoader.h"
#include "platform/tiled/TiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::json map;
  std::string error;
  if (!platform::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), map, error))
    return 0;
  platform::Engine& engine = fuzz::SharedEngine(TWOFOLD_CONTENT_DIR, true);
  platform::LoadContext ctx(&engine, "maps/fuzz.tmj");
  ctx.scope = std::make_shared<platform::RefScope>();
  platform::LoadResult r;
  {
    // Guarded as the scene loader guards its sections.
    platform::json obj;
    try {
      obj = platform::tiled::TranslateMap(engine, map, "maps/fuzz.tmj", {-9, 5}, ctx);
    } catch (const std::exception& e) {
      ctx.ErrorFromException(e);
    }
    if (!obj.is_null() && !ctx.failed())
      r = platform::SceneLoader::FromJson(&engine, platform::json{{"objects", {obj}}}, "maps/fuzz.tmj");
  }
  if (r.ok() && !r.roots.empty()) {
    engine.scene().ReplaceContent(std::move(r.roots));
    engine.RunFrame(1.0f / 60);
  }
  fuzz::Reset(engine);
  return 0;
}
