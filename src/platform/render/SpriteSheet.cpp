/*
 * Turns a sheet's JSON into frame rectangles and pivots, checking each value before it is stored.
 * A bad frame is reported and skipped so that the others are still checked, and the result reaches
 * the caller only if nothing was reported.
 */
#include "platform/render/SpriteSheet.h"

#include <cmath>

namespace platform {

bool ReadSpriteSheet(const json& doc, SpriteSheet& out, LoadContext& ctx) {
  // ctx may already hold errors from elsewhere, so success is judged by whether the count grew.
  const size_t errorsBefore = ctx.errors().size();
  if (!doc.is_object()) {
    ctx.Error("a sprite sheet is an object with \"frames\"");
    return false;
  }
  SpriteSheet sheet;
  if (doc.contains("pixelsPerUnit")) {
    JsonPathGuard g(ctx, "pixelsPerUnit");
    const json& v = doc["pixelsPerUnit"];
    if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > 1e6)
      ctx.Error("expected a number of pixels above 0, not " + v.dump());
    else
      sheet.pixelsPerUnit = static_cast<float>(v.get<double>());
  }
  if (!doc.contains("frames") || !doc["frames"].is_object()) {
    JsonPathGuard g(ctx, "frames");
    ctx.Error("expected {\"FrameName\": {\"rect\": [x, y, w, h]}}");
    return false;
  }
  JsonPathGuard gf(ctx, "frames");
  for (const auto& [name, fr] : doc["frames"].items()) {
    JsonPathGuard gn(ctx, name);
    if (!fr.is_object()) {
      ctx.Error("expected {\"rect\": [x, y, w, h]}");
      continue;
    }
    SpriteSheet::Frame f;
    {
      // The inner braces end this guard before the pivot is read, so a pivot's fault is not
      // reported under "rect".
      JsonPathGuard gr(ctx, "rect");
      const json* rect = fr.contains("rect") ? &fr["rect"] : nullptr;
      int v[4] = {};
      bool ok = rect && rect->is_array() && rect->size() == 4;
      for (size_t i = 0; ok && i < 4; ++i) {
        const json& n = (*rect)[i];
        // Checked as long long before narrowing to int. Position may be 0 but size may not: [0, 0,
        // 0, 8] stops at its third number.
        ok = n.is_number_integer() && n.get<long long>() >= (i < 2 ? 0 : 1) && n.get<long long>() <= 65536;
        if (ok) v[i] = n.get<int>();
      }
      if (!ok) {
        ctx.Error("expected [x, y, width, height] in whole pixels, width and height above 0");
        continue;
      }
      f.x = v[0], f.y = v[1], f.w = v[2], f.h = v[3];
    }
    if (fr.contains("pivot")) {
      JsonPathGuard gp(ctx, "pivot");
      const json& p = fr["pivot"];
      // A pivot may lie outside its region, so the bound is far wider than 0..1.
      auto inRange = [](const json& n) { return n.is_number() && std::fabs(n.get<double>()) <= 1000; };
      if (!p.is_array() || p.size() != 2 || !inRange(p[0]) || !inRange(p[1])) {
        ctx.Error("expected [x, y], fractions of the region");
        continue;
      }
      f.pivot = {static_cast<float>(p[0].get<double>()), static_cast<float>(p[1].get<double>())};
    }
    sheet.frames[name] = f;
  }
  if (ctx.errors().size() != errorsBefore) return false;
  // Assigned last, so a failed read leaves out untouched.
  out = std::move(sheet);
  return true;
}

}  // namespace platform
