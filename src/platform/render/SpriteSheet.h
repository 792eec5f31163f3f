#pragma once

#include <map>
#include <string>

#include "platform/core/Math.h"
#include "platform/serialization/LoadContext.h"

namespace platform {

// The description beside a sprite image that names regions of it:
//   {"pixelsPerUnit": 64, "frames": {"Name": {"rect": [x, y, w, h], "pivot": [0.5, 0]}}}
// (pixels, y down; the pivot from the region's bottom-left, 0..1). Other members are the tools' own.
struct SpriteSheet {
  struct Frame {
    int x = 0, y = 0, w = 0, h = 0;
    Vec2 pivot{0.5f, 0.5f};
  };
  float pixelsPerUnit = 64;
  std::map<std::string, Frame> frames;
};

// False when anything in it is wrong, each fault reported to ctx at its JSON path; a sheet is used
// whole or not at all.
bool ReadSpriteSheet(const json& doc, SpriteSheet& out, LoadContext& ctx);

}  // namespace platform
