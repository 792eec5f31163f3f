// The tileset reader on arbitrary bytes: errors only, and a tileset it accepts is consistent.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/serialization/JsonText.h"
#include "platform/serialization/LoadContext.h"
#include "platform/tiled/TiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::json doc;
  std::string error;
  if (!platform::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
    return 0;
  platform::LoadContext ctx(nullptr, "maps/fuzz.tsj");
  platform::tiled::Tileset ts;
  // A refused tileset is not looked at further, even if it left no error in the context.
  if (platform::tiled::ReadTileset(doc, "maps/fuzz.tsj", ts, ctx)) {
    // The count is tested for a negative before the cast, where -1 would turn into a huge size.
    // Zero tiles pass with an empty solid list; six tiles need exactly six entries.
    if (ctx.failed() || ts.columns < 1 || ts.tileWidth < 1 || ts.tileHeight < 1 || ts.tileCount < 0 ||
        ts.solid.size() != static_cast<size_t>(ts.tileCount))
      std::abort();
  }
  return 0;
}
