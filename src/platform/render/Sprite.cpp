/*
 * Places a picture in the world and hands it to the renderer. WorldDrawOrder says whether the
 * sprite takes part and where it sorts; DrawInWorld gets an unrotated rectangle and an angle from
 * ScreenBounds, then culls and draws. Nothing is cached here: transform and frame are read afresh
 * on each call.
 */
#include "platform/render/Sprite.h"

#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"

using platform::Sprite;

REGISTER_COMPONENT(Sprite, "Sprite") {
  type.Field("sprite", &Sprite::sprite)
      .Field("color", &Sprite::color)
      .Field("flipX", &Sprite::flipX)
      .Field("flipY", &Sprite::flipY)
      .Field("sortingLayer", &Sprite::sortingLayer)
      .Field("sortingOrder", &Sprite::sortingOrder)
      .Operation("SetSprite", &Sprite::SetSprite)
      .Channel(
          "color.r", [](const Sprite& s) { return s.color.r; }, [](Sprite& s, float v) { s.color.r = v; })
      .Channel(
          "color.g", [](const Sprite& s) { return s.color.g; }, [](Sprite& s, float v) { s.color.g = v; })
      .Channel(
          "color.b", [](const Sprite& s) { return s.color.b; }, [](Sprite& s, float v) { s.color.b = v; })
      .Channel(
          "color.a", [](const Sprite& s) { return s.color.a; }, [](Sprite& s, float v) { s.color.a = v; })
      .TextChannel("sprite", [](Sprite& s, const std::string& v) { s.sprite = s.sprite.Named(v); });
}

namespace platform {

bool Sprite::WorldDrawOrder(DrawOrder& out) const {
  if (!sprite || color.a <= 0) return false;
  out = {static_cast<int>(sortingLayer), sortingOrder, object().position().z};
  return true;
}

bool Sprite::ScreenBounds(Renderer& r, const View& view, ScreenRect& out, float* angleOut) const {
  const SpriteFrame* f = r.Frame(sprite);
  if (!f) return false;
  const Affine2 m = object().DrawnWorldMatrix();
  // Lengths of the matrix's two axes, never negative: mirroring is lost here, and DrawInWorld
  // recovers it from the determinant.
  const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  if (sx <= 0 || sy <= 0) return false;
  // Measured on the y axis, so mirroring in x does not read as a half turn.
  const float rot = std::atan2(-m.c, m.d) * kRadToDeg;
  const float w = f->w / f->pixelsPerUnit, h = f->h / f->pixelsPerUnit;
  // From the pivot to the picture's centre: pivot (0.5, 0) on a picture 2 units high gives (0, 1).
  // A flip negates it, so the picture turns over about its pivot.
  Vec2 local{(0.5f - f->pivot.x) * w, (0.5f - f->pivot.y) * h};
  if (flipX) local.x = -local.x;
  if (flipY) local.y = -local.y;
  const Vec2 c = view.WorldToScreen(m.Apply(local));
  const float pw = sx * w * view.scale, ph = sy * h * view.scale;
  float angle = -(rot - view.rotation);
  // Brought into -180..180, so 350 becomes -10; near zero it is then snapped to exactly 0, which
  // DrawInWorld tests for.
  angle = std::remainder(angle, 360.0f);
  if (std::fabs(angle) < 0.01f) angle = 0;
  out = {c.x - pw * 0.5f, c.y - ph * 0.5f, pw, ph};
  if (angleOut) *angleOut = angle;
  return true;
}

void Sprite::DrawInWorld(Renderer& r, const View& view) {
  if (color.a <= 0) return;
  ScreenRect dst;
  float angle = 0;
  if (!ScreenBounds(r, view, dst, &angle)) return;
  const float reach = angle == 0 ? 0 : std::max(dst.w, dst.h) * 0.5f;
  const float hw = angle == 0 ? dst.w * 0.5f : reach, hh = angle == 0 ? dst.h * 0.5f : reach;
  const Vec2 c = dst.Center();
  if (c.x + hw < 0 || c.x - hw > view.width || c.y + hh < 0 || c.y - hh > view.height) return;
  // Mirrored and flipped in x cancel out, hence the inequality.
  const float det = object().DrawnWorldMatrix().Determinant();
  r.DrawFrame(*r.Frame(sprite), dst, color, angle, (det < 0) != flipX, flipY);
  r.CountSprite(angle != 0);
}

}  // namespace platform
