// Text typed out a character at a time keeps the whole text's line breaks: with the breaks of the
// whole text put in, no prefix wraps anywhere else, so no half-typed word jumps to the next line.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Text.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// Splits UTF-8 into whole characters, because break positions count characters, not bytes. Bytes
// of the form 10xxxxxx continue a character and any other byte starts one: in D0 9A, D0 opens an
// entry and 9A is appended to it. The string must not begin with a continuation byte, since back()
// needs an entry.
std::vector<std::string> Characters(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.emplace_back();
    out.back() += s[i];
  }
  return out;
}

TEST(TextWrap, APrefixWithTheWholeTextsBreaksWrapsNowhereElse) {
  testsupport::TestEngine t;
  Text& text = t.engine.Get<Renderer>().text();
  struct Case {
    const char* language;
    std::string line;
  } cases[] = {
      {"en", "Round, pink and ever so soft. It wandered off past the old guillotine this morning, they say."},
      {"ru", "Круглый, розовый и мягонький. Утром он ушёл куда-то за старую гильотину, говорят."},
      {"ja", "まんまるで、ピンク色で、とってもふわふわ。今朝、古いギロチンの向こうへ行ってしまったの。"},
  };
  constexpr int kPixels = 30, kBox = 420;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Counts lines by dividing the block's height by that of a single unwrapped "X" in the same
    // language and size. Render hands its textures to the caller, so both are destroyed here, or
    // one pair would leak for each prefix.
    auto linesOf = [&](const std::string& s) {
      Text::Block one = text.Render("X", c.language, kPixels, 0, TextAlign::Left, false);
      Text::Block b = text.Render(s, c.language, kPixels, kBox, TextAlign::Left, true);
      const int n = one.height > 0 ? b.height / one.height : 0;
      if (one.texture) SDL_DestroyTexture(one.texture);
      if (b.texture) SDL_DestroyTexture(b.texture);
      return n;
    };
    const std::vector<size_t> breaks = text.BreakPoints(c.line, c.language, kPixels, kBox);
    ASSERT_GE(breaks.size(), 2u) << "the case should wrap";
    EXPECT_EQ(linesOf(c.line), static_cast<int>(breaks.size()) + 1);
    const std::vector<std::string> chars = Characters(c.line);
    std::string typed;
    size_t next = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
      // A break at i means a newline before character i, which is itself still added. After next
      // breaks the prefix must show next + 1 lines; one more would mean a wrap at some other
      // place.
      if (next < breaks.size() && breaks[next] == i) {
        typed += '\n';
        ++next;
      }
      typed += chars[i];
      ASSERT_EQ(linesOf(typed), static_cast<int>(next) + 1) << typed;
    }
  }
}

// Japanese and Chinese lines break between any two characters, but a closing mark, a small kana or
// the long-vowel mark never starts a line and an opening mark never ends one, at any box width.
TEST(TextWrap, MarksStayWithTheCharactersTheyBelongTo) {
  testsupport::TestEngine t;
  Text& text = t.engine.Get<Renderer>().text();
  const std::vector<std::string> noStart = {"、", "。", "」", "』", "）", "！", "？", "ー",
                                            "っ", "ゃ", "ょ", "ッ", "ャ", "…",  "，"};
  const std::vector<std::string> noEnd = {"「", "『", "（"};
  struct Case {
    const char* language;
    std::string line;
  } cases[] = {
      {"ja",
       "「まんまるで、ピンク色で、とってもふわふわ。」今朝、古いギロチンの向こうへ行っちゃったの。ちょっと待"
       "って！"
       "ほんとうに？ありがとう……きみはやさしいね。『もうひとり』のきみは、どこ？"},
      {"zh", "“圆圆的，粉粉的，软软的。”今天早上，它跑到那座旧断头台后面去了！真的吗？谢谢你……（你真好。）"},
  };
  int breaksSeen = 0;
  for (const Case& c : cases)
    for (int box = 120; box <= 640; box += 9) {
      const std::vector<std::string> chars = Characters(c.line);
      for (size_t b : text.BreakPoints(c.line, c.language, 30, box)) {
        ++breaksSeen;
        ASSERT_LT(b, chars.size());
        ASSERT_GT(b, 0u);
        EXPECT_EQ(std::count(noStart.begin(), noStart.end(), chars[b]), 0)
            << c.language << " box " << box << ": a line starts with " << chars[b];
        EXPECT_EQ(std::count(noEnd.begin(), noEnd.end(), chars[b - 1]), 0)
            << c.language << " box " << box << ": a line ends with " << chars[b - 1];
      }
    }
  EXPECT_GT(breaksSeen, 200);
}

}  // namespace

namespace {

// A window dragged through many sizes gives the labels a new pixel size at each: the fonts made for
// them stay within a bound and share one open face per font file, and a size dropped and needed
// again draws as it did.
TEST(Text, FontsOpenedForManyPixelSizesStayWithinABound) {
  testsupport::TestEngine t;
  Text& text = t.engine.Get<Renderer>().text();
  auto draw = [&](const char* language, int pixels) {
    Text::Block b = text.Render("Ab ты 日", language, pixels, 0, TextAlign::Left, false);
    if (b.texture) SDL_DestroyTexture(b.texture);
    return std::make_pair(b.width, b.height);
  };
  const auto before = draw("en", 30);
  ASSERT_GT(before.first, 0);
  for (int pixels = 10; pixels < 90; ++pixels) draw(pixels % 2 ? "ja" : "en", pixels);
  EXPECT_LE(text.held().fonts, 36u);  // the bound, and the fallback faces one call may open
  EXPECT_EQ(text.held().openFaces, 2u) << "one Latin and one Japanese face, whatever the sizes";
  EXPECT_EQ(draw("en", 30), before);
}

}  // namespace

namespace {

// Each language and size keeps the pictures of the characters it has drawn: a long run that meets
// many of them (the CJK languages have hundreds each) holds a bounded amount, not all it ever drew.
TEST(Text, GlyphImagesOfManySizesStayWithinABound) {
  testsupport::TestEngine t;
  Text& text = t.engine.Get<Renderer>().text();
  std::string kanji;
  for (uint32_t k = 0; k < 60; ++k) {
    const uint32_t cp = 0x4E00 + k * 97;
    kanji += static_cast<char>(0xE0 | (cp >> 12));
    kanji += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    kanji += static_cast<char>(0x80 | (cp & 0x3F));
  }
  auto draw = [&](const std::string& s, const char* language, int pixels) {
    Text::Block b = text.Render(s, language, pixels, 0, TextAlign::Left, false);
    if (b.texture) SDL_DestroyTexture(b.texture);
    return std::make_pair(b.width, b.height);
  };
  const auto first = draw(kanji, "ja", 80);
  size_t drawn = 0;
  for (int pixels = 81; pixels < 96; ++pixels) {
    draw(kanji, "ja", pixels);
    drawn = std::max(drawn, text.held().glyphBytes);
  }
  draw("A", "en", 12);
  EXPECT_GT(drawn, size_t{4} << 20) << "the sizes drawn must pass the bound for this to show anything";
  EXPECT_LT(text.held().glyphBytes, size_t{4} << 20);
  EXPECT_EQ(draw(kanji, "ja", 80), first);
}

}  // namespace
