/*
 * Draws a branch of still sprites from cached square textures. DrawsBranch has to run before the
 * other drawing calls of a frame: it drops or rebuilds a stale cache and sets drawing_, which
 * WorldDrawOrder reports from. Rebuild only sorts sprites into squares; DrawInWorld has Make paint
 * a square when it is first needed or when Unchanged finds a difference, then copies it in runs
 * and evicts old textures. Textures belong to one renderer generation and one view scale, and
 * Release ends both kinds of cache.
 */
#include "platform/render/StaticLayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {

REGISTER_COMPONENT(StaticLayer, "StaticLayer") {
  type.Field("cached", &StaticLayer::cached);
}

namespace {
// Rounds down, not toward zero: with d = 256, -1 gives -1, where a plain integer division would
// give 0 and fold two squares into one.
int FloorDiv(float v, int d) {
  return static_cast<int>(std::floor(v / static_cast<float>(d)));
}
}  // namespace

void StaticLayer::OnDisable() {
  Release();
}
void StaticLayer::OnDestroy() {
  Release();
}

// Empties the cache. The pointers are cleared even when the textures are not destroyed, so a
// second call, as from OnDisable and then OnDestroy, finds nothing left to free.
void StaticLayer::Release() {
  Renderer* r = engine().Service<Renderer>();
  // Textures made by a renderer since replaced went with it.
  if (r && r->generation() == generation_) {
    for (auto& [key, t] : tiles_)
      if (t.texture) SDL_DestroyTexture(t.texture);
    if (scratch_) SDL_DestroyTexture(scratch_);
  }
  tiles_.clear();
  scratch_ = nullptr;
  built_ = false;
}

bool StaticLayer::DrawsBranch(const View& view) {
  // Cleared first, so that each early return below also makes WorldDrawOrder decline.
  drawing_ = false;
  // The negated test also refuses a scale that is not a number.
  if (!cached || view.rotation != 0 || !(view.scale > 0)) return false;
  Renderer* r = engine().Service<Renderer>();
  if (!r) return false;
  // Release must run while generation_ still holds the old number: it then forgets the old
  // textures without destroying them. Taking the new number first would destroy textures that went
  // with their renderer.
  if (r->generation() != generation_) {
    Release();
    generation_ = r->generation();
  }
  // The scale is compared exactly because squares are cut in screen pixels; any zoom moves sprites
  // to other squares.
  if (!built_ || object().branchVersion() != builtVersion_ || view.scale != builtScale_)
    Rebuild(*r, view.scale);
  drawing_ = usable_;
  return drawing_;
}

bool StaticLayer::WorldDrawOrder(DrawOrder& out) const {
  if (!drawing_) return false;
  out = order_;
  return true;
}

// Sorts the branch's sprites into squares without painting any. Squares that no sprite may touch
// get no entry, which DrawInWorld takes as empty.
void StaticLayer::Rebuild(Renderer& r, float scale) {
  Release();
  // Set before the early returns, so a branch that cannot be cached is examined once per version
  // and scale, not every frame.
  built_ = true;
  builtVersion_ = object().branchVersion();
  builtScale_ = scale;
  usable_ = false;
  std::vector<Sprite*> sprites;
  object().GetComponentsInChildren<Sprite>(sprites);
  std::vector<WorldDrawable*> drawables;
  object().GetComponentsInChildren<WorldDrawable>(drawables);
  // The one extra drawable is this layer itself: 10 sprites must give 11 drawables, and a twelfth
  // would be something the squares cannot hold.
  if (sprites.empty() || drawables.size() != sprites.size() + 1) return;
  bool first = true;
  for (Sprite* s : sprites) {
    // The first sprite sets the place in the order; one that differs ends the method with usable_
    // still false.
    DrawOrder o{static_cast<int>(s->sortingLayer), s->sortingOrder, s->object().position().z};
    if (first)
      order_ = o;
    else if (o.layer != order_.layer || o.order != order_.order || o.z != order_.z)
      return;
    first = false;
  }
  usable_ = true;
  // Each sprite goes to every square its picture (turned, scaled) may touch, in world pixels, y down.
  for (Sprite* s : sprites) {
    const SpriteFrame* f = s->sprite ? r.Frame(s->sprite) : nullptr;
    if (!f) continue;
    const Affine2 m = s->object().WorldMatrix();
    const float w = f->w / f->pixelsPerUnit, h = f->h / f->pixelsPerUnit;
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    // Around the pivot, turned any way and flipped either way: a box that surely holds the picture.
    const Vec2 pivot = m.Apply({0, 0});
    const Vec2 toCentre = m.ApplyVector({(0.5f - f->pivot.x) * w, (0.5f - f->pivot.y) * h});
    // Half the diagonal plus the distance from pivot to centre, in pixels, with one to spare. A 1
    // by 1 sprite with a central pivot at scale 64 reaches about 46.3 pixels. Only lengths are
    // used, so a later flip stays inside the box.
    const float reach = (0.5f * std::hypot(sx * w, sy * h) + toCentre.Length()) * scale + 1;
    const float x0 = pivot.x * scale - reach, x1 = pivot.x * scale + reach;
    const float y0 = -pivot.y * scale - reach, y1 = -pivot.y * scale + reach;
    if (!(x1 - x0 < 1e7f && y1 - y0 < 1e7f)) continue;  // not a number, or absurdly far
    Snapshot snap{s->handle<Sprite>(), s->sprite, s->color, s->flipX, s->flipY, s->enabled()};
    // A box from x -10 to 80 lands in squares -1 and 0. Within a square the sprites keep the order
    // in which they were collected, and Make paints them in that order.
    for (int ty = FloorDiv(y0, kTilePixels); ty <= FloorDiv(y1, kTilePixels); ++ty)
      for (int tx = FloorDiv(x0, kTilePixels); tx <= FloorDiv(x1, kTilePixels); ++tx)
        tiles_[{tx, ty}].sprites.push_back(snap);
  }
}

// Compares each sprite with what was recorded when the square was last painted. Position is not
// checked here; moves are left to the branch version in DrawsBranch.
bool StaticLayer::Unchanged(const Tile& t) const {
  for (const Snapshot& s : t.sprites) {
    const Sprite* sp = s.sprite.get();
    if (!sp || sp->sprite != s.picture || !(sp->color == s.color) || sp->flipX != s.flipX ||
        sp->flipY != s.flipY || sp->enabled() != s.enabled)
      return false;
  }
  return true;
}

// Paints one square into the shared scratch target, reads it back, turns it into straight alpha,
// works out which columns need blending, and uploads the result as the square's own texture.
void StaticLayer::Make(Renderer& r, int tx, int ty, Tile& t, const View& view) {
  SDL_Renderer* sdl = r.sdl();
  constexpr int n = kTilePixels;
  if (!scratch_) {
    scratch_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, n, n);
    if (!scratch_) return;
  }
  // Records the present state before painting, so that Unchanged later compares with what this
  // picture shows.
  for (Snapshot& s : t.sprites)
    if (const Sprite* sp = s.sprite.get())
      s = {s.sprite, sp->sprite, sp->color, sp->flipX, sp->flipY, sp->enabled()};
  SDL_Texture* screen = SDL_GetRenderTarget(sdl);  // the post-processing target, when it is on
  SDL_SetRenderTarget(sdl, scratch_);
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
  SDL_RenderClear(sdl);
  View square = view;
  square.width = square.height = n;
  square.rotation = 0;
  // The middle of the square in world units, y turned up again: square (1, 0) at scale 64 is
  // centred on (6, -2).
  square.center = {(tx * n + n * 0.5f) / view.scale, -(ty * n + n * 0.5f) / view.scale};
  for (const Snapshot& s : t.sprites)
    if (Sprite* sp = s.sprite.get(); sp && s.enabled) sp->DrawInWorld(r, square);
  pixels_.resize(static_cast<size_t>(n) * n);
  const bool read = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), n * 4) == 0;
  // Restored before the result is looked at; returning earlier would send the rest of the frame
  // into the scratch texture.
  SDL_SetRenderTarget(sdl, screen);
  if (!read) return;
  // Blending onto a clear square multiplies colour by coverage; undone here, or edges would darken
  // when the square is blended onto the scene in turn.
  for (uint32_t& p : pixels_) {
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255) continue;
    auto un = [&](int shift) {
      // Divides by coverage with rounding: a half-covered white pixel is stored as 128 at alpha
      // 128 and comes back as 255. The cap holds channels that rounding left above their alpha.
      return std::min<uint32_t>(255, (((p >> shift) & 255) * 255 + a / 2) / a) << shift;
    };
    p = (a << 24) | un(16) | un(8) | un(0);
  }
  // Short gaps and short opaque stretches are not worth a copy of their own.
  constexpr int kMinGap = 8, kMinOpaque = 16;
  for (int b = 0; b < n / kBandRows; ++b) {
    enum Column { Empty, Opaque, Mixed };
    Column cols[n];
    for (int x = 0; x < n; ++x) {
      bool any = false, full = true;
      for (int y = b * kBandRows; y < (b + 1) * kBandRows; ++y) {
        const uint32_t a = pixels_[static_cast<size_t>(y) * n + x] >> 24;
        any = any || a != 0;
        full = full && a == 255;
      }
      // A column is opaque only if all eight of its rows in the band are; one lesser pixel makes
      // it mixed.
      cols[x] = full ? Opaque : any ? Mixed : Empty;
    }
    Band& band = t.bands[b];
    band.clear();
    for (int x = 0; x < n;) {
      int e = x + 1;
      while (e < n && cols[e] == cols[x]) ++e;
      const bool opaque = cols[x] == Opaque && e - x >= kMinOpaque;
      if (cols[x] != Empty) {
        Run r{static_cast<int16_t>(x), static_cast<int16_t>(e), opaque};
        // Blended runs at 0..10 and 14..30 become one run 0..30, since blending the clear columns
        // between changes nothing. Opaque runs are never joined this way: they are copied without
        // blending, and clear pixels would overwrite the scene.
        if (!band.empty() && !band.back().opaque && !opaque && x - band.back().x1 < kMinGap)
          band.back().x1 = r.x1;
        else
          band.push_back(r);
      }
      x = e;
    }
  }
  if (t.texture) SDL_DestroyTexture(t.texture);
  t.texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
  if (!t.texture) return;
  SDL_UpdateTexture(t.texture, nullptr, pixels_.data(), n * 4);
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  ++tilesMade_;
}

void StaticLayer::DrawInWorld(Renderer& r, const View& view) {
  ++frame_;
  constexpr int n = kTilePixels;
  // One rounding for the whole layer, so squares meet without seams.
  const long ox = std::lround(view.width * 0.5f - view.center.x * view.scale);
  const long oy = std::lround(view.height * 0.5f + view.center.y * view.scale);
  // The squares under the first and last visible pixel. With a width of 800 and ox 400 they run
  // from -2 to 1; the -1 keeps out a square that starts just past the edge.
  const int tx0 = FloorDiv(static_cast<float>(-ox), n),
            tx1 = FloorDiv(static_cast<float>(view.width - ox - 1), n);
  const int ty0 = FloorDiv(static_cast<float>(-oy), n),
            ty1 = FloorDiv(static_cast<float>(view.height - oy - 1), n);
  size_t held = 0;
  for (auto& [key, t] : tiles_) held += t.texture ? 1 : 0;
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      auto it = tiles_.find({tx, ty});
      if (it == tiles_.end()) continue;
      Tile& t = it->second;
      if (!t.texture || !Unchanged(t)) {
        if (!t.texture) ++held;
        Make(r, tx, ty, t, view);
      }
      if (!t.texture) continue;
      t.lastDrawn = frame_;
      SDL_SetTextureColorMod(t.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(t.texture, 255);
      const int left = static_cast<int>(tx * n + ox), top = static_cast<int>(ty * n + oy);
      auto copy = [&](int x0, int x1, int y, int rows, SDL_BlendMode mode) {
        if (x1 <= x0) return;
        SDL_SetTextureBlendMode(t.texture, mode);
        const SDL_Rect src{x0, y, x1 - x0, rows}, dst{left + x0, top + y, x1 - x0, rows};
        r.CountPixels(dst.x, dst.y, dst.w, dst.h, mode != SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r.sdl(), t.texture, &src, &dst);
      };
      constexpr int bands = n / kBandRows;
      for (int b = 0; b < bands;) {
        const Band& band = t.bands[b];
        // Alike bands below (the solid inside of the ground) go in the same copies.
        int e = b + 1;
        while (e < bands && t.bands[e] == band) ++e;
        // Three alike bands from band 4 on become one copy at y 32, 24 rows high.
        const int y = b * kBandRows, rows = (e - b) * kBandRows;
        b = e;
        for (const Run& run : band)
          copy(run.x0, run.x1, y, rows, run.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      }
      r.CountCachedTile();
    }
  // Squares long out of view give their memory back.
  while (held > kMaxTiles) {
    // Squares drawn in this frame are never chosen, so a view that needs more than kMaxTiles keeps
    // them all and the loop stops. The entry and its sprite list stay; only the texture goes, to
    // be made again when the square returns to view.
    Tile* oldest = nullptr;
    for (auto& [key, t] : tiles_)
      if (t.texture && t.lastDrawn != frame_ && (!oldest || t.lastDrawn < oldest->lastDrawn)) oldest = &t;
    if (!oldest) break;
    SDL_DestroyTexture(oldest->texture);
    oldest->texture = nullptr;
    --held;
  }
}

}  // namespace platform
