// The sprite sheet reader on arbitrary bytes: errors only, and a sheet it accepts has usable frames.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/render/SpriteSheet.h"
#include "platform/serialization/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::json doc;
  std::string error;
  if (!platform::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
    return 0;
  platform::LoadContext ctx(nullptr, "fuzz.json");
  platform::SpriteSheet sheet;
  // The return value and the context must agree: a refusal without a recorded error aborts, and so
  // does an acceptance with one.
  const bool ok = platform::ReadSpriteSheet(doc, sheet, ctx);
  if (ok != !ctx.failed()) std::abort();
  if (ok) {
    // Written as !(x > 0) so that NaN fails too, since NaN <= 0 is false; infinity passes that
    // test and needs isfinite.
    if (!(sheet.pixelsPerUnit > 0) || !std::isfinite(sheet.pixelsPerUnit)) std::abort();
    // A frame may start at 0 but must be at least 1 wide and high if sizes are whole.
    for (const auto& [name, f] : sheet.frames)
      if (f.w <= 0 || f.h <= 0 || f.x < 0 || f.y < 0 || !std::isfinite(f.pivot.x) ||
          !std::isfinite(f.pivot.y))
        std::abort();
  }
  return 0;
}
