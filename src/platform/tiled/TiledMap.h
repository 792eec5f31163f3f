#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class LoadContext;
class Engine;

// Level layout drawn in Tiled (JSON maps .tmj with tilesets .tsj). A scene file names its map:
//   "map": "maps/sandbox.tmj"   or   "map": {"file": "maps/sandbox.tmj", "origin": [-9, 5]}
// `origin` is the world position of the map's top-left corner (default: a map of 18 x 10 tiles fills
// the first screen around the camera at 0, 0). One tile is one world unit.
//
// Tile layers become objects with one sprite per tile (frames named by local tile id in the tileset
// image's sheet description); tiles whose tileset entry has the bool property
// "solid" (or every tile of a layer with the bool property "solid") become merged static box
// colliders on the layer's "physicsLayer" (int property, default 0). Object layers place templates:
// an object's class (or type) names templates/<class>.json, its name names the instance, and custom
// properties override fields ("PlayerController.speed" = 6), or set "tag", "layer", "active".
namespace tiled {

struct Tileset {
  int firstGid = 1;
  std::string image;  // content-relative
  int tileWidth = 64, tileHeight = 64, columns = 1, tileCount = 0, margin = 0, spacing = 0;
  std::vector<bool> solid;  // by local tile id
};

// Reads a tileset (a .tsj file, or one embedded in a map whose path is `file`); errors go to ctx.
bool ReadTileset(const nlohmann::json& doc, const std::string& file, Tileset& ts, LoadContext& ctx);

struct Rect {
  int x, y, w, h;  // in tiles, y down from the map's top row
  bool operator==(const Rect&) const = default;
};

// Covers the solid cells with few rectangles: horizontal runs, then equal runs stacked downwards.
std::vector<Rect> MergeSolidCells(const std::vector<bool>& solid, int width, int height);

// Flip bits Tiled stores in the top of a tile id.
constexpr uint32_t kGidMask = 0x1FFFFFFFu;
constexpr uint32_t kFlipHorizontal = 0x80000000u;
constexpr uint32_t kFlipVertical = 0x40000000u;

// Component type and field names the importer writes (the drawing and collider components). Each
// tile is one sprite "<tileset image>#<local id>"; the image's sheet description names those frames.
struct Bindings {
  std::string tileSpriteType = "Sprite";
  std::string staticLayerType = "StaticLayer";
  std::string colliderType = "BoxCollider";
  std::string colliderSizeField = "size";
  std::string colliderOffsetField = "offset";
};
Bindings& CurrentBindings();

// Translates a map into objects of the scene format (one "Map" object with a child per layer);
// errors go to ctx with the map's JSON path.
nlohmann::json MapToSceneObject(Engine* engine, const nlohmann::json& sectionValue, LoadContext& ctx);
// The same for a map document already read from `file` (tilesets it names are read from the content
// folder); null when it cannot be used.
nlohmann::json TranslateMap(Engine& engine, const nlohmann::json& map, const std::string& file, Vec2 origin,
                            LoadContext& ctx);

}  // namespace tiled
}  // namespace platform
