#include "platform/ui/TextLabel.h"

#include <SDL.h>

#include <cmath>

namespace platform {

TextLabel::~TextLabel() { Release(); }

void TextLabel::Release() {
  if (block_.texture) SDL_DestroyTexture(block_.texture);
  block_ = {};
}

void TextLabel::DrawWidget(Renderer& r, const WidgetPlacement& p) {
  const int pixels = static_cast<int>(std::lround(fontSize * p.scale));
  const int width = static_cast<int>(std::lround(p.rect.w));
  const std::string& lang = language.empty() ? r.text().currentLanguage() : language;
  if (text != cachedText_ || lang != cachedLanguage_ || pixels != cachedPixels_ || width != cachedWidth_ ||
      alignment != cachedAlign_ || wrap != cachedWrap_) {
    Release();
    block_ = r.text().Render(text, lang, pixels, width, alignment, wrap);
    cachedText_ = text;
    cachedLanguage_ = lang;
    cachedPixels_ = pixels;
    cachedWidth_ = width;
    cachedAlign_ = alignment;
    cachedWrap_ = wrap;
  }
  if (!block_.texture || color.a * p.alpha <= 0) return;
  float x = p.rect.x;
  if (alignment == TextAlign::Center) x += (p.rect.w - block_.width) * 0.5f;
  else if (alignment == TextAlign::Right) x += p.rect.w - block_.width;
  float y = verticalAlignment == TextVAlign::Top      ? p.rect.y
            : verticalAlignment == TextVAlign::Middle ? p.rect.y + (p.rect.h - block_.height) * 0.5f
                                                      : p.rect.y + p.rect.h - block_.height;
  Color c = color;
  c.a *= p.alpha;
  r.DrawTexture(block_.texture, {std::round(x), std::round(y), static_cast<float>(block_.width),
                                 static_cast<float>(block_.height)}, c);
}

}  // namespace platform

using platform::TextLabel;

REGISTER_COMPONENT(TextLabel, "TextLabel") {
  type.Field("text", &TextLabel::text)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("color", &TextLabel::color)
      .Field("alignment", &TextLabel::alignment)
      .Field("verticalAlignment", &TextLabel::verticalAlignment)
      .Field("wrap", &TextLabel::wrap)
      .Field("language", &TextLabel::language)
      .Operation("SetText", static_cast<void (TextLabel::*)(const std::string&)>(&TextLabel::SetText))
      .Channel("color.r", [](const TextLabel& s) { return s.color.r; }, [](TextLabel& s, float v) { s.color.r = v; })
      .Channel("color.g", [](const TextLabel& s) { return s.color.g; }, [](TextLabel& s, float v) { s.color.g = v; })
      .Channel("color.b", [](const TextLabel& s) { return s.color.b; }, [](TextLabel& s, float v) { s.color.b = v; })
      .Channel("color.a", [](const TextLabel& s) { return s.color.a; }, [](TextLabel& s, float v) { s.color.a = v; })
      .TextChannel("text", [](TextLabel& s, const std::string& v) { s.text = v; });
}
