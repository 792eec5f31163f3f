#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How good a place to end a line is, before a code point.
enum class LineBreak : uint8_t {
  None,      // never (inside a word, before a closing mark, after an opening one)
  Fallback,  // only when nothing better fits: between two characters of a word or phrase too long for the
             // line
  Allowed,   // between words (after a space; in Japanese between phrases)
};

// The break before each code point of `text` in the conventions of `language` ("en", "ja", "zh-TW"):
// out[i] says whether a line may start at text[i] (out[0] is None). With ICU (the build option
// TWOFOLD_ICU), by the Unicode line-breaking rules: Japanese between phrases, Korean at spaces, the
// marks that may not start or end a line kept with their neighbours (the strict rules), and Chinese
// between any two characters. Without it, at spaces and between CJK characters, with the same marks
// kept.
std::vector<LineBreak> LineBreaks(const std::vector<uint32_t>& text, const std::string& language);

// Whether LineBreaks follows the Unicode rules (ICU) in this build, or the simpler fallback.
bool LineBreaksFollowUnicode();

}  // namespace platform
