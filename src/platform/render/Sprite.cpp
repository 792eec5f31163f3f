#include "platform/render/Sprite.h"

using platform::Sprite;

REGISTER_COMPONENT(Sprite, "Sprite") {
  type.Field("sprite", &Sprite::sprite)
      .Field("color", &Sprite::color)
      .Field("flipX", &Sprite::flipX)
      .Field("flipY", &Sprite::flipY)
      .Field("sortingLayer", &Sprite::sortingLayer)
      .Field("sortingOrder", &Sprite::sortingOrder)
      .Operation("SetSprite", &Sprite::SetSprite)
      .Channel("color.r", [](const Sprite& s) { return s.color.r; }, [](Sprite& s, float v) { s.color.r = v; })
      .Channel("color.g", [](const Sprite& s) { return s.color.g; }, [](Sprite& s, float v) { s.color.g = v; })
      .Channel("color.b", [](const Sprite& s) { return s.color.b; }, [](Sprite& s, float v) { s.color.b = v; })
      .Channel("color.a", [](const Sprite& s) { return s.color.a; }, [](Sprite& s, float v) { s.color.a = v; })
      .TextChannel("sprite", [](Sprite& s, const std::string& v) { s.sprite.path = v; });
}
