/*
 * Translates a Tiled map into scene-format JSON, from which SceneLoader::BuildObject makes the
 * object tree. The "map" section handler registered at the end starts it: MapToSceneObject finds
 * and reads the map file, then TranslateMap loads the tilesets, collects object paths and turns
 * each tile or object layer into a child object. Problems are collected in the shared LoadContext
 * and reading goes on where it can, so a result that is not null may still come with errors.
 * Component and field names for tiles and colliders come from the shared CurrentBindings(), which
 * must hold the right values before a map is translated.
 */
#include "platform/tiled/TiledMap.h"

#include <filesystem>
#include <map>

#include "platform/core/Engine.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/serialization/JsonText.h"
#include "platform/serialization/SceneLoader.h"

namespace platform::tiled {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Reads a JSON file below the content folder, or reports to ctx and returns nullopt. The test
// refuses ".." anywhere in the path, so paths taken from a map have to go through Resolve first,
// which folds away the harmless ones.
std::optional<json> ReadJson(Engine& engine, const std::string& path, LoadContext& ctx) {
  if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) {
    ctx.Error("map path \"" + path + "\" must stay inside the content folder");
    return std::nullopt;
  }
  json j;
  std::string error;
  if (!ReadJsonFile(engine.ContentPath(path), j, error)) {
    ctx.Error("\"" + path + "\" " + (error == "not found" ? error : "is unusable: " + error));
    return std::nullopt;
  }
  return j;
}

// Tiled writes paths relative to the file that names them.
std::string Resolve(const std::string& fromFile, const std::string& rel) {
  // The normalising step matters: "maps/cave.tmj" naming "../tiles/rock.tsj" gives
  // "tiles/rock.tsj", which ReadJson accepts. A path that climbs above the content root keeps its
  // leading ".." and is refused there.
  fs::path p = fs::path(fromFile).parent_path() / rel;
  return p.lexically_normal().generic_string();
}

// A missing key, a string or a fractional number such as 64.0 gives the fallback without an error;
// callers that need a valid value check the result themselves.
int IntOr(const json& j, const char* key, int fallback) {
  return j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : fallback;
}

// Returns a pointer into owner, so owner must outlive it. With duplicate names the first entry
// that has a value wins, and null means there is none.
const json* FindProperty(const json& owner, const std::string& name) {
  if (!owner.contains("properties") || !owner["properties"].is_array()) return nullptr;
  for (const json& p : owner["properties"])
    if (p.is_object() && p.contains("name") && p["name"] == name && p.contains("value")) return &p["value"];
  return nullptr;
}

// A bool property when it is there; a value of another type is reported and reads as false.
bool BoolProperty(const json& owner, const std::string& name, LoadContext& ctx) {
  const json* v = FindProperty(owner, name);
  if (v && !v->is_boolean()) {
    ctx.Error("property \"" + name + "\" must be true or false, not " + v->dump());
    return false;
  }
  return v && v->get<bool>();
}

bool LoadTileset(Engine& engine, const std::string& mapFile, const json& ref, Tileset& ts, LoadContext& ctx) {
  ts.firstGid = IntOr(ref, "firstgid", 1);
  // Layer ids are compared with firstGid after their flag bits are masked off, so a first id above
  // kGidMask could match no tile.
  if (ts.firstGid < 1 || ts.firstGid > static_cast<int>(kGidMask)) {
    ctx.Error("\"firstgid\" must be 1 or more");
    return false;
  }
  json doc;
  // The tileset's image path is relative to the file that holds the tileset: the map itself when
  // embedded, the external file when "source" is given.
  std::string base = mapFile;
  if (ref.contains("source")) {
    if (!ref["source"].is_string()) {
      ctx.Error("tileset source must be a path");
      return false;
    }
    base = Resolve(mapFile, ref["source"].get<std::string>());
    auto loaded = ReadJson(engine, base, ctx);
    if (!loaded) return false;
    doc = *loaded;
  } else {
    doc = ref;  // embedded tileset
  }
  // What follows is read inside the tileset file, so errors name that file's paths.
  const bool external = base != mapFile;
  // Push and Pop are paired by hand here. ReadTileset turns standard exceptions into errors and
  // returns, so the Pop below is still reached after malformed data.
  if (external) ctx.Push("(" + base + ")");
  const bool ok = ReadTileset(doc, base, ts, ctx);
  if (external) ctx.Pop();
  return ok;
}

}  // namespace

// Declared ahead because ReadTileset calls it before its definition.
bool ReadTilesetChecked(const json& doc, const std::string& file, Tileset& ts, LoadContext& ctx);

// The JSON library throws on a type mismatch; here that becomes an error in ctx and a false
// result. On false, ts may be partly filled, so callers should drop it, as TranslateMap does.
bool ReadTileset(const json& doc, const std::string& file, Tileset& ts, LoadContext& ctx) {
  try {
    return ReadTilesetChecked(doc, file, ts, ctx);
  } catch (const std::exception& e) {
    ctx.ErrorFromException(e);
    return false;
  }
}

bool ReadTilesetChecked(const json& doc, const std::string& file, Tileset& ts, LoadContext& ctx) {
  if (!doc.is_object() || !doc.contains("image") || !doc["image"].is_string()) {
    ctx.Error("tileset needs one \"image\" (image collections are not supported)");
    return false;
  }
  ts.image = Resolve(file, doc["image"].get<std::string>());
  // Success is judged by errors added from here on, not by the total: a context that arrives with
  // two errors and leaves with two still gives true.
  const int errorsBefore = static_cast<int>(ctx.errors().size());
  // Reads one whole number between least and 1,000,000. A bad value is reported and replaced by
  // the fallback, so the remaining fields are still read and their errors show up in the same
  // load.
  auto whole = [&](const char* key, int fallback, int least) {
    if (!doc.contains(key)) return fallback;
    JsonPathGuard g(ctx, key);
    const json& v = doc[key];
    if (!v.is_number_integer() || v.get<long long>() < least || v.get<long long>() > 1'000'000) {
      ctx.Error("expected a whole number of at least " + std::to_string(least) + ", not " + v.dump());
      return fallback;
    }
    return v.get<int>();
  };
  ts.tileWidth = whole("tilewidth", 64, 1);
  ts.tileHeight = whole("tileheight", 64, 1);
  ts.columns = whole("columns", 1, 1);
  // Without "tilecount" the count is 0, and TranslateMap then rejects each tile id that falls to
  // this tileset.
  ts.tileCount = whole("tilecount", 0, 0);
  ts.margin = whole("margin", 0, 0);
  ts.spacing = whole("spacing", 0, 0);
  // Checked before the allocation below, which grows with the count; 65,536 tiles still pass.
  if (ts.tileCount > 65536) {
    JsonPathGuard g(ctx, "tilecount");
    ctx.Error("tileset has too many tiles");
    return false;
  }
  // One flag per tile, indexed by the id inside the tileset. TranslateMap relies on the size being
  // equal to tileCount when it looks up a tile.
  ts.solid.assign(static_cast<size_t>(ts.tileCount), false);
  if (doc.contains("tiles")) {
    JsonPathGuard g(ctx, "tiles");
    if (!doc["tiles"].is_array())
      ctx.Error("expected a list of tiles");
    else
      for (size_t i = 0; i < doc["tiles"].size(); ++i) {
        JsonPathGuard gi(ctx, i);
        const json& t = doc["tiles"][i];
        // The fallback of -1 lets a missing or non-integer id, or an entry that is no object, fail
        // the same range test as an id that is too large.
        const int id = IntOr(t, "id", -1);
        if (!t.is_object() || id < 0 || id >= ts.tileCount) {
          ctx.Error("tile id " +
                    (t.is_object() && t.contains("id") ? t["id"].dump() : std::string("(none)")) +
                    " is not one of the tileset's " + std::to_string(ts.tileCount) + " tiles");
          continue;
        }
        // Flags are only ever raised, so if an id is listed twice, one solid entry is enough.
        if (BoolProperty(t, "solid", ctx)) ts.solid[static_cast<size_t>(id)] = true;
      }
  }
  return static_cast<int>(ctx.errors().size()) == errorsBefore;
}

namespace {

// Tiled colours are #AARRGGBB or #RRGGBB; ours are #RRGGBBAA.
json ConvertColor(const std::string& s) {
  // "#80FF0000" becomes "#FF000080": the six digits from position 3, then the alpha pair from
  // position 1. Strings of other lengths pass unchanged.
  if (s.size() == 9 && s[0] == '#') return "#" + s.substr(3) + s.substr(1, 2);
  return s;
}

// Converts one property to the value a component field expects. The caller must have checked that
// "value" is there. An object reference becomes a scene path, or null when the id is not in
// objectPaths, as for an object without a name.
json PropertyValue(const json& prop, const std::string& mapFile,
                   const std::map<int, std::string>& objectPaths) {
  const std::string type = prop.value("type", "string");
  const json& v = prop["value"];
  if (type == "object") {
    auto it = v.is_number_integer() ? objectPaths.find(v.get<int>()) : objectPaths.end();
    return it == objectPaths.end() ? json() : json(it->second);
  }
  if (type == "color" && v.is_string()) return ConvertColor(v.get<std::string>());
  if (type == "file" && v.is_string()) return Resolve(mapFile, v.get<std::string>());
  if (type == "string" && v.is_string()) {
    const std::string s = v.get<std::string>();
    // Arrays and objects (vectors, lists of listeners) are typed as JSON text in Tiled.
    if (!s.empty() && (s[0] == '[' || s[0] == '{')) {
      json parsed;
      std::string error;
      // Text that fails to parse is kept as a plain string: "[1, 2]" becomes an array, while
      // "[draft" stays text and reports nothing.
      if (ParseJsonText(s, parsed, error)) return parsed;
    }
  }
  return v;
}

}  // namespace

// One instance for the whole program, handed out by reference: a change affects the maps
// translated after it, not objects already built.
Bindings& CurrentBindings() {
  static Bindings b;
  return b;
}

// Covers the solid cells with rectangles that don't overlap, in cell units with y counting down.
// Each row is cut into horizontal runs, and a run extends the rectangle above it only if x and
// width are equal. Rows 110, 110, 111 give {0,0,2,2} and {0,2,3,1}: the third run is wider, so it
// starts anew. solid must hold width * height entries, row by row.
std::vector<Rect> MergeSolidCells(const std::vector<bool>& solid, int width, int height) {
  std::vector<Rect> done;
  std::vector<Rect> open;  // runs still growing downwards
  for (int y = 0; y < height; ++y) {
    std::vector<Rect> runs;
    for (int x = 0; x < width;) {
      if (!solid[static_cast<size_t>(y) * width + x]) {
        ++x;
        continue;
      }
      int start = x;
      while (x < width && solid[static_cast<size_t>(y) * width + x]) ++x;
      runs.push_back({start, y, x - start, 1});
    }
    std::vector<Rect> next;
    for (Rect& run : runs) {
      auto it =
          std::find_if(open.begin(), open.end(), [&](const Rect& o) { return o.x == run.x && o.w == run.w; });
      if (it != open.end()) {
        Rect grown = *it;
        grown.h += 1;
        next.push_back(grown);
        // Taking the match out leaves in open just the rectangles that this row did not continue;
        // those are finished and move to done below.
        open.erase(it);
      } else {
        next.push_back(run);
      }
    }
    for (const Rect& o : open) done.push_back(o);
    open = std::move(next);
  }
  // Rectangles that reach the bottom row are still open when the loop ends and would be lost
  // without this.
  for (const Rect& o : open) done.push_back(o);
  return done;
}

// Accepts a plain path or an object with "file" and an optional "origin". Returns null JSON when
// the map can't be read or translated, with the reason in ctx.
json MapToSceneObject(Engine* engine, const json& sectionValue, LoadContext& ctx) {
  if (!engine) {
    ctx.Error("maps need the engine");
    return nullptr;
  }
  std::string file;
  // Used when the section is a plain path or has no "origin".
  float originX = -9, originY = 5;
  if (sectionValue.is_string()) {
    file = sectionValue.get<std::string>();
  } else if (sectionValue.is_object() && sectionValue.contains("file") && sectionValue["file"].is_string()) {
    file = sectionValue["file"].get<std::string>();
    if (sectionValue.contains("origin")) {
      Vec2 o;
      JsonPathGuard g(ctx, "origin");
      FieldCodec<Vec2>::Read(sectionValue["origin"], o, ctx);
      originX = o.x;
      originY = o.y;
    }
  } else {
    ctx.Error("expected \"maps/x.tmj\" or {\"file\": ..., \"origin\": [x, y]}");
    return nullptr;
  }
  auto mapDoc = ReadJson(*engine, file, ctx);
  if (!mapDoc) return nullptr;
  // Puts the map's name into the path of errors reported while its contents are translated.
  JsonPathGuard gm(ctx, "(" + file + ")");
  return TranslateMap(*engine, *mapDoc, file, {originX, originY}, ctx);
}

// Builds one object named after the map, with a child for each usable layer. A faulty layer or
// placed object is reported and left out while the rest goes on, so callers must check ctx for
// errors even when the result is not null. One map cell is one scene unit, and Tiled's downward y
// is negated.
json TranslateMap(Engine& engineRef, const json& map, const std::string& file, Vec2 origin,
                  LoadContext& ctx) {
  Engine* engine = &engineRef;
  const float originX = origin.x, originY = origin.y;
  // The is_object test has to come first, because value() throws on anything else.
  if (!map.is_object() || map.value("orientation", "orthogonal") != "orthogonal" ||
      map.value("infinite", false)) {
    ctx.Error("only finite orthogonal maps are supported");
    return nullptr;
  }
  const int mapW = IntOr(map, "width", 0), mapH = IntOr(map, "height", 0);
  // At least 1, since object positions are divided by these below.
  const int tileW = std::max(1, IntOr(map, "tilewidth", 64)),
            tileH = std::max(1, IntOr(map, "tileheight", 64));
  // Bounds the per-cell vectors made for each layer; 2000 x 2000 cells is the largest square that
  // passes.
  if (mapW <= 0 || mapH <= 0 || static_cast<long>(mapW) * mapH > 4'000'000) {
    ctx.Error("map size out of range");
    return nullptr;
  }

  std::vector<Tileset> tilesets;
  if (map.contains("tilesets") && map["tilesets"].is_array())
    for (size_t i = 0; i < map["tilesets"].size(); ++i) {
      JsonPathGuard g(ctx, "tilesets");
      JsonPathGuard gi(ctx, i);
      Tileset ts;
      if (LoadTileset(*engine, file, map["tilesets"][i], ts, ctx)) tilesets.push_back(ts);
    }
  // tilesetOf keeps the last tileset that starts at or below the id, which is right only in
  // ascending order. With first ids 1 and 65, id 64 finds the first and id 65 the second. It
  // returns pointers into the vector, so tilesets must not change from here on.
  std::sort(tilesets.begin(), tilesets.end(),
            [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
  auto tilesetOf = [&](uint32_t gid) -> const Tileset* {
    const Tileset* found = nullptr;
    for (const Tileset& t : tilesets)
      if (static_cast<uint32_t>(t.firstGid) <= gid) found = &t;
    return found;
  };

  const Bindings& bind = CurrentBindings();
  json children = json::array();
  if (!map.contains("layers") || !map["layers"].is_array()) {
    ctx.Error("map has no layers");
    return nullptr;
  }
  const json& layers = map["layers"];
  // "maps/cave.tmj" gives "cave". It names the root object and also begins each path in
  // objectPaths, so the two must stay the same.
  const std::string mapName = fs::path(file).stem().string();
  // Object properties refer to other objects by id; in the scene they are paths.
  std::map<int, std::string> objectPaths;
  // A pass of its own before any layer is translated, because an object may refer to one in a
  // later layer. Object "Door" in layer "Props" of map "cave" is stored as "cave/Props/Door".
  for (const json& layer : layers)
    if (layer.is_object() && layer.contains("type") && layer["type"] == "objectgroup" &&
        layer.contains("objects") && layer["objects"].is_array() &&
        (!layer.contains("name") || layer["name"].is_string()))
      for (const json& o : layer["objects"])
        if (o.is_object() && o.contains("name") && o["name"].is_string() &&
            !o["name"].get<std::string>().empty() && o.contains("id") && o["id"].is_number_integer())
          objectPaths[o["id"].get<int>()] =
              mapName + "/" + layer.value("name", "") + "/" + o["name"].get<std::string>();
  for (size_t li = 0; li < layers.size(); ++li) {
    JsonPathGuard gl(ctx, "layers");
    JsonPathGuard gli(ctx, li);
    const json& layer = layers[li];
    const std::string type = layer.value("type", "");
    const std::string name = layer.value("name", "Layer " + std::to_string(li));
    // Later layers draw in front: a small depth step per layer.
    const float depth = -0.01f * static_cast<float>(li);
    if (type == "tilelayer") {
      if (layer.value("encoding", "csv") != "csv" || !layer.contains("data") || !layer["data"].is_array()) {
        ctx.Error("tile layers must be stored as CSV (Map > Map Properties > Tile Layer Format)");
        continue;
      }
      const json& data = layer["data"];
      const int w = IntOr(layer, "width", mapW), h = IntOr(layer, "height", mapH);
      // The code below turns an index into column and row with w, and shares that index between
      // data, gids and solid, so the sizes must agree exactly.
      if (w != mapW || h != mapH || data.size() != static_cast<size_t>(w) * h) {
        ctx.Error("tile layer size does not match the map");
        continue;
      }
      // Ids are kept with their flip bits, which are needed again when the tiles are drawn.
      std::vector<uint32_t> gids(data.size());
      std::vector<bool> solid(data.size(), false);
      const bool layerSolid = BoolProperty(layer, "solid", ctx);
      // A front layer hides what is behind it and lets the hero through: a wall that is a way in.
      const bool front = BoolProperty(layer, "front", ctx);
      const Tileset* ts0 = nullptr;
      bool bad = false;
      // Checks the whole layer before building anything from it, so a bad tile drops the layer
      // instead of leaving half of it.
      for (size_t i = 0; i < data.size() && !bad; ++i) {
        if (!data[i].is_number_unsigned()) {
          ctx.Error("tile ids must be whole numbers");
          bad = true;
          break;
        }
        uint32_t gid = data[i].get<uint32_t>();
        gids[i] = gid;
        uint32_t id = gid & kGidMask;
        if (id == 0) continue;
        const Tileset* ts = tilesetOf(id);
        // firstGid is not above id here, so the subtraction can't wrap. A tileset starting at 65
        // with 10 tiles takes ids 65 to 74.
        if (!ts || id - ts->firstGid >= static_cast<uint32_t>(ts->tileCount)) {
          ctx.Error("tile id " + std::to_string(id) + " belongs to no tileset");
          bad = true;
          break;
        }
        // The sprites below all take their image and first id from ts0, so a second tileset would
        // draw wrong pictures.
        if (ts0 && ts0 != ts) {
          ctx.Error("a tile layer must use one tileset");
          bad = true;
          break;
        }
        ts0 = ts;
        // "front" wins over both sources of solidity: a front layer gets no colliders even if it
        // or its tiles are marked solid.
        solid[i] = !front && (layerSolid || ts->solid[id - ts->firstGid]);
      }
      if (bad) continue;
      // A hidden layer marked solid stays active for the sake of its colliders; its tiles are left
      // out below.
      json obj{{"name", name},
               {"position", {originX, originY, depth}},
               {"active", layer.value("visible", true) || layerSolid}};
      json drawn = json::array();
      if (ts0 && layer.value("visible", true)) {
        const double opacity = layer.value("opacity", 1.0);
        for (size_t i = 0; i < gids.size(); ++i) {
          uint32_t id = gids[i] & kGidMask;
          if (id == 0) continue;
          // In a map 10 cells wide, index 13 is column 3, row 1: the tile is named "3,1" and
          // centred at (3.5, -1.5). The origin is not added here, as the layer object carries it.
          const int c = static_cast<int>(i % w), r = static_cast<int>(i / w);
          // The sprite is numbered within its tileset: id 70 in a tileset that starts at 65 is
          // "#5".
          json fields{{"sprite", ts0->image + "#" + std::to_string(id - ts0->firstGid)},
                      {"flipX", (gids[i] & kFlipHorizontal) != 0},
                      {"flipY", (gids[i] & kFlipVertical) != 0},
                      {"sortingLayer", front ? "Front" : "Tiles"}};
          if (opacity < 1) fields["color"] = {1, 1, 1, opacity};
          // A hair larger than a cell, so that rounding never opens a seam between neighbours.
          drawn.push_back({{"name", std::to_string(c) + "," + std::to_string(r)},
                           {"position", {c + 0.5, -(r + 0.5), 0}},
                           {"scale", {1.02, 1.02}},
                           {"components", {{{"type", bind.tileSpriteType}, {"fields", fields}}}}});
        }
      }
      json comps = json::array();
      obj["components"] = comps;
      json colliders = json::array();
      const json* physLayer = FindProperty(layer, "physicsLayer");
      int phys = 0;
      if (physLayer) {
        // The range is tested as long long before narrowing to int, so a huge number can't wrap
        // into 0 to 31. A bad value is reported and phys stays 0.
        if (physLayer->is_number_integer() && physLayer->get<long long>() >= 0 &&
            physLayer->get<long long>() <= 31)
          phys = physLayer->get<int>();
        else
          ctx.Error("property \"physicsLayer\" must be a layer from 0 to 31, not " + physLayer->dump());
      }
      int n = 0;
      for (const Rect& r : MergeSolidCells(solid, w, h)) {
        // Positions are centres while a Rect starts at its top-left cell: {0,0,2,2} gives position
        // (1, -1) and size 2 by 2.
        colliders.push_back(
            {{"name", "Collider " + std::to_string(n++)},
             {"layer", phys},
             {"position", {r.x + r.w * 0.5f, -(r.y + r.h * 0.5f), 0}},
             {"components",
              {{{"type", bind.colliderType}, {"fields", {{bind.colliderSizeField, {r.w, r.h}}}}}}}});
      }
      json kids = json::array();
      // The tiles never move: drawn once into cached pictures.
      if (!drawn.empty())
        kids.push_back({{"name", "Tiles"},
                        {"components", {{{"type", bind.staticLayerType}, {"fields", json::object()}}}},
                        {"children", drawn}});
      for (auto& c : colliders) kids.push_back(c);
      obj["children"] = kids;
      obj["layer"] = phys;
      children.push_back(obj);
    } else if (type == "objectgroup") {
      json group{
          {"name", name}, {"position", {originX, originY, depth}}, {"active", layer.value("visible", true)}};
      json placed = json::array();
      if (layer.contains("objects") && layer["objects"].is_array())
        for (size_t oi = 0; oi < layer["objects"].size(); ++oi) {
          JsonPathGuard go(ctx, "objects");
          JsonPathGuard goi(ctx, oi);
          const json& o = layer["objects"][oi];
          // Tiled files may hold an object's class under "class" or "type"; "class" is preferred
          // when both are filled.
          std::string cls = o.value("class", "");
          if (cls.empty()) cls = o.value("type", "");
          if (cls.empty()) {
            ctx.Error("object \"" + o.value("name", "") + "\" has no class naming its template");
            continue;
          }
          // The class becomes part of a file path below. A subfolder such as "enemies/Bat" is
          // allowed and leads to "templates/enemies/Bat.json".
          if (cls.find("..") != std::string::npos || cls[0] == '/') {
            ctx.Error("bad template name \"" + cls + "\"");
            continue;
          }
          const double x = o.value("x", 0.0), y = o.value("y", 0.0);
          const double w = o.value("width", 0.0), h = o.value("height", 0.0);
          // Finds the centre in pixels. With 64-pixel tiles, a 64 x 64 tile object at (64, 128)
          // has its centre at (96, 96) and lands at (1.5, -1.5); a rectangle with the same numbers
          // extends downwards to (96, 160) and lands at (1.5, -2.5). Points are used as they are.
          double cx = x, cy = y;
          if (o.contains("gid")) {  // tile objects sit on their bottom-left corner
            cx = x + w / 2;
            cy = y - h / 2;
          } else if (!o.value("point", false)) {
            cx = x + w / 2;
            cy = y + h / 2;
          }
          // Rotation changes sign along with y, since flipping the axis reverses the direction of
          // turning.
          json inst{{"template", "templates/" + cls + ".json"},
                    {"position", {cx / tileW, -cy / tileH, 0}},
                    {"rotation", -o.value("rotation", 0.0)}};
          // Name and active are written only when the map has something to say, so otherwise the
          // template's own values stand.
          if (!o.value("name", "").empty()) inst["name"] = o["name"];
          if (!o.value("visible", true)) inst["active"] = false;
          json fields = json::object();
          if (o.contains("properties") && o["properties"].is_array())
            for (const json& p : o["properties"]) {
              if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value"))
                continue;
              const std::string pname = p["name"].get<std::string>();
              json value = PropertyValue(p, file, objectPaths);
              // These belong to the object itself, not to a component. An "active" property is
              // written after the visibility above and so overrides it.
              if (pname == "tag" || pname == "layer" || pname == "active") {
                inst[pname] = value;
                continue;
              }
              // Only the first dot splits: "Door.target.x" sets field "target.x" of component
              // "Door". Properties of the same component gather under one entry, and a repeated
              // name keeps the last value.
              size_t dot = pname.find('.');
              if (dot == std::string::npos) {
                ctx.Error("property \"" + pname + "\" should be Component.field, tag, layer or active");
                continue;
              }
              fields[pname.substr(0, dot)][pname.substr(dot + 1)] = value;
            }
          if (!fields.empty()) inst["fields"] = fields;
          placed.push_back(inst);
        }
      group["children"] = placed;
      children.push_back(group);
    }
    // Image and group layers carry nothing the game uses.
  }
  return json{{"name", mapName}, {"children", children}};
}

namespace {
// Registers the "map" member of scene files.
[[maybe_unused]] const bool registered = [] {
  // Runs while the program's static objects are initialised; the bool exists only to trigger it.
  SceneSections()["map"] = [](Engine* engine, const json& value, LoadContext& ctx,
                              std::vector<std::unique_ptr<SceneObject>>& roots) {
    json obj = MapToSceneObject(engine, value, ctx);
    // Both tests are needed: TranslateMap can return an object although some layers failed, and
    // building it would add an incomplete map to the scene.
    if (obj.is_null() || ctx.failed()) return;
    if (auto built = SceneLoader::BuildObject(engine, obj, ctx)) roots.push_back(std::move(built));
  };
  return true;
}();
}  // namespace

}  // namespace platform::tiled
