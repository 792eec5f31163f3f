#include "platform/render/LineBreaks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#ifdef TWOFOLD_ICU
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#endif

#include "platform/core/Log.h"

namespace platform {
namespace {

// The language's code without its region, lower case: "zh-TW" -> "zh".
std::string Primary(const std::string& language) {
  std::string p = language.substr(0, language.find_first_of("-_"));
  std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return std::tolower(c); });
  return p;
}

#ifdef TWOFOLD_ICU

// Line iterators are costly to make (the phrase mode loads a dictionary): one per locale, shared, each
// used under its lock.
struct Iterators {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<icu::BreakIterator>> byLocale;
  icu::BreakIterator* For(const std::string& locale) {
    auto& it = byLocale[locale];
    if (!it) {
      UErrorCode status = U_ZERO_ERROR;
      it.reset(icu::BreakIterator::createLineInstance(icu::Locale(locale.c_str()), status));
      if (U_FAILURE(status)) {
        Log::Warning("No line breaker for \"{}\": {}", locale, u_errorName(status));
        it.reset();
      }
    }
    return it.get();
  }
};

Iterators& Shared() {
  static Iterators iterators;
  return iterators;
}

// Where `locale`'s rules let a line start, by code point index (index 0 and the text's end left out).
std::vector<bool> Boundaries(const icu::UnicodeString& s, const std::vector<size_t>& cpAt, size_t count,
                             const std::string& locale) {
  std::vector<bool> at(count, false);
  Iterators& shared = Shared();
  std::lock_guard<std::mutex> hold(shared.lock);
  icu::BreakIterator* it = shared.For(locale);
  if (!it) return at;
  it->setText(s);
  for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
    if (b > 0 && b < s.length()) at[cpAt[static_cast<size_t>(b)]] = true;
  it->setText(icu::UnicodeString());  // keeps nothing of `s` past this call
  return at;
}

std::vector<LineBreak> UnicodeBreaks(const std::vector<uint32_t>& text, const std::string& language) {
  const size_t n = text.size();
  std::vector<LineBreak> out(n, LineBreak::None);
  icu::UnicodeString s;
  std::vector<size_t> cpAt;  // UTF-16 index -> code point index
  for (size_t i = 0; i < n; ++i) {
    s.append(static_cast<UChar32>(text[i]));
    cpAt.resize(static_cast<size_t>(s.length()), i);
  }
  const std::string lang = Primary(language);
  auto mark = [&](const std::vector<bool>& at, LineBreak level) {
    for (size_t i = 0; i < n; ++i)
      if (at[i] && out[i] < level) out[i] = level;
  };
  if (lang == "ja") {
    // Between phrases where the strict rules allow it too (a phrase may begin with a long-vowel mark
    // or a small kana, a line may not); inside a phrase too long for a line, wherever they allow.
    const std::vector<bool> strict = Boundaries(s, cpAt, n, "ja@lb=strict");
    std::vector<bool> phrase = Boundaries(s, cpAt, n, "ja@lw=phrase");
    for (size_t i = 0; i < n; ++i) phrase[i] = phrase[i] && strict[i];
    mark(strict, LineBreak::Fallback);
    mark(phrase, LineBreak::Allowed);
  } else if (lang == "ko") {
    // Korean words stay whole: between two letters only when a word is too long for a line.
    mark(Boundaries(s, cpAt, n, "ko"), LineBreak::Allowed);
    for (size_t i = 1; i < n; ++i)
      if (out[i] == LineBreak::Allowed && u_isalnum(static_cast<UChar32>(text[i - 1])) &&
          u_isalnum(static_cast<UChar32>(text[i])))
        out[i] = LineBreak::Fallback;
  } else if (lang == "zh") {
    mark(Boundaries(s, cpAt, n, "zh@lb=strict"), LineBreak::Allowed);
  } else {
    mark(Boundaries(s, cpAt, n, lang.empty() ? "en" : lang), LineBreak::Allowed);
  }
  return out;
}

#else

bool IsHangul(uint32_t cp) {
  return (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F);
}

// Scripts written without spaces: a line may break between any two of their characters.
bool BreaksAnywhere(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Closing marks, small kana and the long-vowel mark may not start a line, opening marks may not end one.
bool NoLineStart(uint32_t cp) {
  switch (cp) {
    case 0x3001:
    case 0x3002:
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3015:
    case 0x301F:
    case 0x30FB:
    case 0x30FC:
    case 0x2026:
    case 0x2025:
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
    case 0xFF5E:
    case 0x3005:
    case 0x309D:
    case 0x309E:
    case 0x30FD:
    case 0x30FE:
    case '!':
    case '?':
    case ')':
    case ',':
    case '.':
    case ':':
    case ';':
    // small kana
    case 0x3041:
    case 0x3043:
    case 0x3045:
    case 0x3047:
    case 0x3049:
    case 0x3063:
    case 0x3083:
    case 0x3085:
    case 0x3087:
    case 0x308E:
    case 0x3095:
    case 0x3096:
    case 0x30A1:
    case 0x30A3:
    case 0x30A5:
    case 0x30A7:
    case 0x30A9:
    case 0x30C3:
    case 0x30E3:
    case 0x30E5:
    case 0x30E7:
    case 0x30EE:
    case 0x30F5:
    case 0x30F6:
      return true;
    default:
      return false;
  }
}

// The text's own "keep these together" (the key "F" beside its word).
bool IsNoBreakSpace(uint32_t cp) {
  return cp == 0xA0 || cp == 0x202F || cp == 0x2060 || cp == 0xFEFF;
}

bool NoLineEnd(uint32_t cp) {
  switch (cp) {
    case 0x3008:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x3014:
    case 0x301D:
    case 0xFF08:
    case '(':
      return true;
    default:
      return false;
  }
}

std::vector<LineBreak> SimpleBreaks(const std::vector<uint32_t>& text, const std::string& language) {
  std::vector<LineBreak> out(text.size(), LineBreak::None);
  const bool korean = Primary(language) == "ko";
  for (size_t i = 1; i < text.size(); ++i) {
    const uint32_t before = text[i - 1], at = text[i];
    if (at == ' ' || NoLineStart(at) || NoLineEnd(before) || IsNoBreakSpace(at) || IsNoBreakSpace(before))
      continue;
    if (before == ' ' || before == '\n')
      out[i] = LineBreak::Allowed;
    else if (BreaksAnywhere(before) || BreaksAnywhere(at))
      out[i] = LineBreak::Allowed;
    else if (korean && IsHangul(before) && IsHangul(at))
      out[i] = LineBreak::Fallback;
  }
  return out;
}

#endif

}  // namespace

std::vector<LineBreak> LineBreaks(const std::vector<uint32_t>& text, const std::string& language) {
#ifdef TWOFOLD_ICU
  return UnicodeBreaks(text, language);
#else
  return SimpleBreaks(text, language);
#endif
}

bool LineBreaksFollowUnicode() {
#ifdef TWOFOLD_ICU
  return true;
#else
  return false;
#endif
}

}  // namespace platform
