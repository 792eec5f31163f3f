/*
 * Draws an interface picture by narrowing down cases: a radial fill, a plain rectangle when there
 * is no frame, nine pieces, one stretched picture or a tiled pattern. Horizontal and vertical
 * fills crop the rectangle first, and the later cases work on what is left.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

Color Times(Color a, Color b, float alpha) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha};
}

}  // namespace

void Image::DrawWidget(Renderer& r, const WidgetPlacement& p) {
  const Color c = Times(color, tint, p.alpha);
  // Transparent or empty widgets stop here, so the code below can rely on a positive width and
  // height.
  if (c.a <= 0 || p.rect.w <= 0 || p.rect.h <= 0) return;
  const SpriteFrame* f = sprite ? r.Frame(sprite) : nullptr;
  // Clamped again because the fillAmount field can be set without going through SetFill.
  const float fill = fillMethod == FillMethod::None ? 1.0f : Clamp01(fillAmount);
  if (fill <= 0) return;
  ScreenRect dst = p.rect;
  if (fillMethod == FillMethod::Radial && fill < 1) {
    r.DrawRadial(f, dst, fill, fillOrigin == 1, c);
    return;
  }
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // Texture and rectangle are cropped by the same share, so the picture is uncovered rather than
  // squeezed. With width 200, fill 0.25 and origin 1, u runs from 0.75 to 1 and the rectangle
  // moves right by 150 and is 50 wide.
  if (fillMethod == FillMethod::Horizontal && fill < 1) {
    if (fillOrigin == 1) {
      u0 = 1 - fill;
      dst.x += dst.w * (1 - fill);
    } else {
      u1 = fill;
    }
    dst.w *= fill;
  } else if (fillMethod == FillMethod::Vertical && fill < 1) {
    if (fillOrigin == 1) {
      v1 = fill;  // from the top
    } else {
      v0 = 1 - fill;
      dst.y += dst.h * (1 - fill);
    }
    dst.h *= fill;
  }
  if (!f) {
    r.FillRect(dst, c);
    return;
  }
  // Slicing needs a full fill; a partly filled picture is drawn as one cropped, stretched region.
  if (!tiled && slice > 0 && fill >= 1) {
    // The border is measured in screen pixels for the rectangle and as a fraction for the texture,
    // each capped at half so opposite borders cannot cross. Slice 16 at scale 2 gives bw = 32; in
    // a frame 64 wide bu = 0.25.
    const float bw = std::min(slice * p.scale, dst.w / 2), bh = std::min(slice * p.scale, dst.h / 2);
    const float bu = std::min(slice / f->w, 0.5f), bv = std::min(slice / f->h, 0.5f);
    const float xs[4] = {dst.x, dst.x + bw, dst.x + dst.w - bw, dst.x + dst.w};
    const float ys[4] = {dst.y, dst.y + bh, dst.y + dst.h - bh, dst.y + dst.h};
    const float us[4] = {0, bu, 1 - bu, 1}, vs[4] = {0, bv, 1 - bv, 1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j]) {
          // Each piece reaches a pixel into the next, so rounding never opens a seam between them.
          const float w = xs[i + 1] - xs[i] + (i < 2 ? 1 : 0), h = ys[j + 1] - ys[j] + (j < 2 ? 1 : 0);
          r.DrawFrameRegion(*f, us[i], vs[j], us[i + 1], vs[j + 1], {xs[i], ys[j], w, h}, c);
        }
    return;
  }
  if (!tiled) {
    r.DrawFrameRegion(*f, u0, v0, u1, v1, dst, c);
    return;
  }
  // Tiles from the rectangle's top-left; the last row and column are cut. Whole pixels: tiles at
  // fractional steps rounded into each other, and a translucent pattern showed the doubled column.
  const float scale = std::max(patternScale, 0.01f);
  const float tw = std::round(f->w / scale * p.scale), th = std::round(f->h / scale * p.scale);
  // A step rounded to 0 would keep the loops below from ever ending.
  if (tw < 1 || th < 1) return;
  const float left = std::round(dst.x), top = std::round(dst.y);
  const float right = std::round(dst.x + dst.w), bottom = std::round(dst.y + dst.h);
  for (float y = top; y < bottom; y += th)
    for (float x = left; x < right; x += tw) {
      // With tw = 48 and 12 pixels left, w / tw = 0.25, so the last column shows a quarter of the
      // frame at unchanged size.
      float w = std::min(tw, right - x), h = std::min(th, bottom - y);
      r.DrawFrameRegion(*f, 0, 0, w / tw, h / th, {x, y, w, h}, c);
    }
}

}  // namespace platform

using platform::Image;

// The "fill" channel clamps through SetFill, while the fillAmount field is bound directly.
REGISTER_COMPONENT(Image, "Image") {
  type.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("tiled", &Image::tiled)
      .Field("patternScale", &Image::patternScale)
      .Field("slice", &Image::slice)
      .Field("catchesPointer", &Image::catchesPointer)
      .Operation("SetFill", &Image::SetFill)
      .Operation("SetSprite", &Image::SetSprite)
      .Channel(
          "color.r", [](const Image& s) { return s.color.r; }, [](Image& s, float v) { s.color.r = v; })
      .Channel(
          "color.g", [](const Image& s) { return s.color.g; }, [](Image& s, float v) { s.color.g = v; })
      .Channel(
          "color.b", [](const Image& s) { return s.color.b; }, [](Image& s, float v) { s.color.b = v; })
      .Channel(
          "color.a", [](const Image& s) { return s.color.a; }, [](Image& s, float v) { s.color.a = v; })
      .Channel(
          "fill", [](const Image& s) { return s.fillAmount; }, [](Image& s, float v) { s.SetFill(v); })
      .TextChannel("sprite", [](Image& s, const std::string& v) { s.sprite = s.sprite.Named(v); });
}
