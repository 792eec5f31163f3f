/*
 * Turns a label's text into a texture and keeps it in block_ until something that shapes the
 * picture changes. DrawWidget compares the current inputs with their cached copies, has Displayed
 * add line breaks to partly typed text, renders, then aligns and tints the block. Setters and
 * animation channels merely write fields, so a change shows at the next draw. Colour and vertical
 * alignment stay out of the comparison because they are applied while drawing.
 */
#include "platform/ui/TextLabel.h"

#include <SDL.h>

#include <cmath>

namespace platform {

TextLabel::~TextLabel() {
  Release();
}

void TextLabel::Release() {
  // Clearing block_ after destroying its texture makes a second call do nothing, and drawn()
  // reports false until the next render.
  if (block_.texture) SDL_DestroyTexture(block_.texture);
  block_ = {};
}

// `text` with line breaks where `layoutText` wraps, while it is the start of `layoutText`.
std::string TextLabel::Displayed(Renderer& r, const std::string& lang, int pixels, int width) {
  if (!wrap || layoutText.empty() || layoutText.compare(0, text.size(), text) != 0) return text;
  // The zero bytes keep neighbouring parts of the key from running together. Typing changes `text`
  // but not the key, so the breaks are not computed again for each new character.
  const std::string key =
      layoutText + '\0' + lang + '\0' + std::to_string(pixels) + 'x' + std::to_string(width);
  if (key != breaksKey_) {
    breaks_ = r.text().BreakPoints(layoutText, lang, pixels, width);
    breaksKey_ = key;
  }
  std::string out;
  size_t cp = 0, next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Break points count characters, while `text` is UTF-8 bytes: a byte of the form 10xxxxxx
    // continues a character and must not advance `cp`. With breaks_ {6}, "hello world" gets its
    // newline just before the w, once that w is typed.
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts) {
      if (next < breaks_.size() && breaks_[next] == cp) {
        out += '\n';
        ++next;
      }
      ++cp;
    }
    out += text[i];
  }
  return out;
}

void TextLabel::DrawWidget(Renderer& r, const WidgetPlacement& p) {
  const int pixels = static_cast<int>(std::lround(fontSize * p.scale));
  const int width = static_cast<int>(std::lround(p.rect.w));
  const std::string& lang = language.empty() ? r.text().currentLanguage() : language;
  if (text != cachedText_ || lang != cachedLanguage_ || pixels != cachedPixels_ || width != cachedWidth_ ||
      alignment != cachedAlign_ || wrap != cachedWrap_ || layoutText != cachedLayout_) {
    // Has to precede the assignment, which would otherwise overwrite the pointer to the old
    // texture before it is destroyed.
    Release();
    block_ = r.text().Render(Displayed(r, lang, pixels, width), lang, pixels, width, alignment, wrap);
    cachedText_ = text;
    cachedLayout_ = layoutText;
    cachedLanguage_ = lang;
    cachedPixels_ = pixels;
    cachedWidth_ = width;
    cachedAlign_ = alignment;
    cachedWrap_ = wrap;
  }
  if (!block_.texture || color.a * p.alpha <= 0) return;
  float x = p.rect.x;
  if (alignment == TextAlign::Center)
    x += (p.rect.w - block_.width) * 0.5f;
  else if (alignment == TextAlign::Right)
    x += p.rect.w - block_.width;
  float y = verticalAlignment == TextVAlign::Top      ? p.rect.y
            : verticalAlignment == TextVAlign::Middle ? p.rect.y + (p.rect.h - block_.height) * 0.5f
                                                      : p.rect.y + p.rect.h - block_.height;
  Color c = color;
  c.a *= p.alpha;
  r.DrawTexture(
      block_.texture,
      {std::round(x), std::round(y), static_cast<float>(block_.width), static_cast<float>(block_.height)}, c);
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
      .Field("layoutText", &TextLabel::layoutText)
      .Operation("SetText", static_cast<void (TextLabel::*)(const std::string&)>(&TextLabel::SetText))
      .Channel(
          "color.r", [](const TextLabel& s) { return s.color.r; },
          [](TextLabel& s, float v) { s.color.r = v; })
      .Channel(
          "color.g", [](const TextLabel& s) { return s.color.g; },
          [](TextLabel& s, float v) { s.color.g = v; })
      .Channel(
          "color.b", [](const TextLabel& s) { return s.color.b; },
          [](TextLabel& s, float v) { s.color.b = v; })
      .Channel(
          "color.a", [](const TextLabel& s) { return s.color.a; },
          [](TextLabel& s, float v) { s.color.a = v; })
      .TextChannel("text", [](TextLabel& s, const std::string& v) { s.text = v; });
}
