#pragma once

#include <string>
#include <vector>

#include "platform/render/Text.h"
#include "platform/scene/Component.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextDisplay.h"

namespace platform {

template <>
struct EnumNames<TextAlign> {
  static std::vector<std::string> Names() { return {"Left", "Center", "Right"}; }
};
template <>
struct EnumNames<TextVAlign> {
  static std::vector<std::string> Names() { return {"Top", "Middle", "Bottom"}; }
};

// A text label in the interface, in the font of the current language, wrapped inside its rectangle
// and aligned in it. Its picture is made again only when the text, the language or the size on
// screen changes.
class TextLabel : public Component, public WidgetDrawable, public TextDisplay {
 public:
  std::string text;
  float fontSize = 40;  // reference units
  Color color;
  TextAlign alignment = TextAlign::Left;
  TextVAlign verticalAlignment = TextVAlign::Middle;
  bool wrap = true;
  std::string
      language;  // whose font to use; empty: the current language (a language menu names each in its own)
  // The whole text while `text` shows only its beginning (typed out a character at a time): lines
  // break where the whole text's will, so a word being typed never jumps to the next line.
  std::string layoutText;

  ~TextLabel() override;
  void SetText(const std::string& t) override { text = t; }
  const std::string& GetText() const override { return text; }
  void DrawWidget(Renderer& r, const WidgetPlacement& p) override;
  // Characters of the last drawn text that its font lacks (drawn as boxes).
  int missingGlyphs() const { return block_.missingGlyphs; }
  bool drawn() const { return block_.texture != nullptr; }

 private:
  void Release();
  Text::Block block_;
  std::string Displayed(Renderer& r, const std::string& lang, int pixels, int width);
  std::string cachedText_, cachedLanguage_, cachedLayout_;
  std::vector<size_t> breaks_;  // of layoutText in the font and box named by breaksKey_
  std::string breaksKey_;
  int cachedPixels_ = 0, cachedWidth_ = 0;
  TextAlign cachedAlign_ = TextAlign::Left;
  bool cachedWrap_ = true;
};

}  // namespace platform
