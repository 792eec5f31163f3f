// Where lines may break, by language: between words, never inside one; Japanese between phrases,
// Korean at spaces, and the marks that may not start or end a line kept with their neighbours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/LineBreaks.h"

using namespace platform;

namespace {

std::vector<uint32_t> CodePoints(const std::u32string& s) {
  return {s.begin(), s.end()};
}

// The text with "|" where a line may start between words (Allowed) and "·" where only a word too long
// for the line may be split (Fallback).
std::string Marked(const std::u32string& s, const std::string& language) {
  const std::vector<LineBreak> breaks = LineBreaks(CodePoints(s), language);
  std::u32string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (breaks[i] == LineBreak::Allowed)
      out += U'|';
    else if (breaks[i] == LineBreak::Fallback)
      out += U'·';
    out += s[i];
  }
  std::string utf8;
  for (char32_t c : out) {
    if (c < 0x80)
      utf8 += static_cast<char>(c);
    else if (c < 0x800)
      utf8 += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    else
      utf8 += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<char>(0x80 | (c & 0x3F))};
  }
  return utf8;
}

TEST(LineBreaks, WordsStayWholeInEveryScript) {
  struct Case {
    const char* language;
    std::u32string text;
    std::string unicode, fallback;  // with ICU; without it (the browser build)
  } cases[] = {
      {"en", U"Press (or F) now.", "Press |(or |F) |now.", "Press |(or |F) |now."},
      {"ru", U"Круглый, розовый", "Круглый, |розовый", "Круглый, |розовый"},
      {"ko", U"안녕하세요 친구여", "안·녕·하·세·요 |친·구·여", "안·녕·하·세·요 |친·구·여"},
      {"ja", U"ペットをさがして。もうひとり",  // a phrase: a pet / looking for. / one more
       "ペッ·ト·を·さ·が·し·て。|も·う|ひ·と·り", "ペッ|ト|を|さ|が|し|て。|も|う|ひ|と|り"},
      {"zh", U"你好，「世界」", "你|好，|「世|界」", "你|好，|「世|界」"},
      // A no-break space keeps a key with its word.
      {"zh", U"按键或\u00A0F\u00A0键", "按|键|或\u00A0F\u00A0键", "按|键|或\u00A0F\u00A0键"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Marked(c.text, c.language), LineBreaksFollowUnicode() ? c.unicode : c.fallback) << c.language;
}

// Small kana, the long-vowel mark and closing marks never start a line; opening marks never end one,
// at either level of break.
TEST(LineBreaks, MarksThatMayNotStartOrEndALine) {
  const std::u32string text =
      U"「まんまるで、ピンク色で、とってもふわふわ。」ちょっと待って！ほんとうに？ありがとう……『もうひとり』"
      U"ジャー";
  const std::u32string noStart = U"、。」』）！？ーっゃょッャ…，", noEnd = U"「『（";
  for (const char* language : {"ja", "zh"}) {
    const std::vector<LineBreak> breaks = LineBreaks(CodePoints(text), language);
    for (size_t i = 1; i < text.size(); ++i) {
      if (breaks[i] == LineBreak::None) continue;
      EXPECT_EQ(noStart.find(text[i]), std::u32string::npos) << language << " at " << i;
      EXPECT_EQ(noEnd.find(text[i - 1]), std::u32string::npos) << language << " at " << i;
    }
  }
}

}  // namespace
