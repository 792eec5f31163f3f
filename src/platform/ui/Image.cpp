#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

Color Times(Color a, Color b, float alpha) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha}; }

// Points of a clockwise sweep from twelve o'clock over `fraction` of a turn, on the rectangle's edge.
void RadialFan(const ScreenRect& r, float fraction, bool anticlockwise, std::vector<Vec2>& pts, std::vector<Vec2>& uvs) {
  const Vec2 c = r.Center();
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  std::vector<float> angles;
  const float end = fraction * 360.0f;
  for (float a = 0; a < end; a += 6.0f) angles.push_back(a);
  const float cornerAngle = std::atan2(hw, hh) * kRadToDeg;
  for (float k : {cornerAngle, 180 - cornerAngle, 180 + cornerAngle, 360 - cornerAngle})
    if (k < end) angles.push_back(k);
  angles.push_back(end);
  std::sort(angles.begin(), angles.end());
  pts.push_back(c);
  uvs.push_back({0.5f, 0.5f});
  for (float a : angles) {
    float rad = (anticlockwise ? -a : a) * kDegToRad;
    float dx = std::sin(rad), dy = -std::cos(rad);
    float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
    Vec2 p{c.x + dx * t, c.y + dy * t};
    pts.push_back(p);
    uvs.push_back({(p.x - r.x) / r.w, (p.y - r.y) / r.h});
  }
}

}  // namespace

void Image::DrawWidget(Renderer& r, const WidgetPlacement& p) {
  const Color c = Times(color, tint, p.alpha);
  if (c.a <= 0 || p.rect.w <= 0 || p.rect.h <= 0) return;
  const SpriteFrame* f = sprite ? r.Frame(sprite) : nullptr;
  const float fill = fillMethod == FillMethod::None ? 1.0f : Clamp01(fillAmount);
  if (fill <= 0) return;
  ScreenRect dst = p.rect;
  if (fillMethod == FillMethod::Radial && fill < 1) {
    std::vector<Vec2> pts, uvs;
    RadialFan(dst, fill, fillOrigin == 1, pts, uvs);
    r.DrawFan(f, pts, uvs, c);
    return;
  }
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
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
  if (!tiled) {
    r.DrawFrameRegion(*f, u0, v0, u1, v1, dst, c);
    return;
  }
  // Tiles from the rectangle's top-left; the last row and column are cut.
  const float scale = std::max(patternScale, 0.01f);
  const float tw = f->w / scale * p.scale, th = f->h / scale * p.scale;
  if (tw < 1 || th < 1) return;
  for (float y = dst.y; y < dst.y + dst.h; y += th)
    for (float x = dst.x; x < dst.x + dst.w; x += tw) {
      float w = std::min(tw, dst.x + dst.w - x), h = std::min(th, dst.y + dst.h - y);
      r.DrawFrameRegion(*f, 0, 0, w / tw, h / th, {x, y, w, h}, c);
    }
}

}  // namespace platform

using platform::Image;

REGISTER_COMPONENT(Image, "Image") {
  type.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("tiled", &Image::tiled)
      .Field("patternScale", &Image::patternScale)
      .Field("catchesPointer", &Image::catchesPointer)
      .Operation("SetFill", &Image::SetFill)
      .Operation("SetSprite", &Image::SetSprite)
      .Channel("color.r", [](const Image& s) { return s.color.r; }, [](Image& s, float v) { s.color.r = v; })
      .Channel("color.g", [](const Image& s) { return s.color.g; }, [](Image& s, float v) { s.color.g = v; })
      .Channel("color.b", [](const Image& s) { return s.color.b; }, [](Image& s, float v) { s.color.b = v; })
      .Channel("color.a", [](const Image& s) { return s.color.a; }, [](Image& s, float v) { s.color.a = v; })
      .Channel("fill", [](const Image& s) { return s.fillAmount; }, [](Image& s, float v) { s.SetFill(v); })
      .TextChannel("sprite", [](Image& s, const std::string& v) { s.sprite.path = v; });
}
