#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SpriteRef.h"
#include "platform/render/WorldDrawable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

struct SDL_Texture;

namespace platform {

class Sprite;

// A branch of sprites that never move (a map's tile layer, scenery): drawn from cached pictures of
// squares of the world, `kTilePixels` on a side at the screen's scale, each made when it first comes
// into view and made again when one of its sprites changes (picture, colour, flip, switched on or off)
// or anything in the branch is moved, added or removed. A frame then costs what moves, not the size of
// the map. The sprites must share one place in the drawing order; a branch that mixes places, holds
// other drawables, or a camera turned by a shake, is drawn sprite by sprite.
class StaticLayer : public Component, public WorldDrawable {
 public:
  static constexpr int kTilePixels = 256;
  static constexpr size_t kMaxTiles = 96;  // cached squares kept, the least recently drawn go first

  bool cached = true;  // off: drawn sprite by sprite

  bool DrawsBranch(const View& view) override;
  bool MayDrawBranch() const override { return true; }
  bool WorldDrawOrder(DrawOrder& out) const override;
  void DrawInWorld(Renderer& r, const View& view) override;
  void OnDisable() override;
  void OnDestroy() override;

  // How many squares were made since the start (tests watch it to see a change redrawn).
  long tilesMade() const { return tilesMade_; }

 private:
  struct Snapshot {
    Handle<Sprite> sprite;
    SpriteRef picture;
    Color color;
    bool flipX = false, flipY = false, enabled = true;
  };
  // A band of rows of a square, as runs of columns: opaque ones are copied without blending (the
  // software renderer's fast path), the others blended; empty columns are skipped.
  static constexpr int kBandRows = 8;
  struct Run {
    int16_t x0 = 0, x1 = 0;
    bool opaque = false;
    bool operator==(const Run&) const = default;
  };
  using Band = std::vector<Run>;
  struct Tile {
    std::vector<Snapshot> sprites;
    SDL_Texture* texture = nullptr;
    long lastDrawn = 0;
    Band bands[kTilePixels / kBandRows];
  };
  void Rebuild(Renderer& r, float scale);
  bool Unchanged(const Tile& t) const;
  void Make(Renderer& r, int tx, int ty, Tile& t, const View& view);
  void Release();

  std::map<std::pair<int, int>, Tile> tiles_;
  SDL_Texture* scratch_ = nullptr;
  DrawOrder order_;
  bool usable_ = false;
  bool drawing_ = false;  // this frame, from the cache
  unsigned long builtVersion_ = 0;
  bool built_ = false;
  float builtScale_ = 0;
  long generation_ = -1;
  long frame_ = 0;
  long tilesMade_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace platform
