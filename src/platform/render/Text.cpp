/*
 * Turns UTF-8 text into textures and finds where its lines wrap. Render and BreakPoints follow the
 * same path: trim the cache, take a Font for language and size, decode to code points, lay out
 * lines with WrapIndices; Render then paints the glyphs and uploads the result. Open faces are
 * shared by the sizes of a font file, while each Font keeps its own glyph pictures. Trimming
 * belongs at the start of a call, before any Font pointer is taken, because it deletes fonts.
 */
#include "platform/render/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/FontLookup.h"
#include "platform/render/LineBreaks.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

// The lead byte gives the length and its low bits; each following byte adds six more. The bytes C3
// A9 have length 2: 3 shifted by six, joined with 0x29, is U+00E9.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length test also keeps a sequence cut off at the end of the string from being read past
    // it.
    if (len == 0 || i + len > s.size()) {
      ++i;  // a stray byte shows as a replacement mark rather than ending the text
    } else {
      cp = len == 1 ? c : c & (0x7F >> len);
      bool ok = true;
      for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) ok = false;
        cp = (cp << 6) | (cc & 0x3F);
      }
      if (!ok) cp = 0xFFFD;
      i += len;
    }
    out.push_back(cp);
  }
  return out;
}

std::string FontconfigLang(const std::string& code) {
  std::string l = code;
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
  // Chinese is folded to two tags: "ZH-TW" and "zh-hk" give "zh-tw", plain "zh" gives "zh-cn".
  if (l.rfind("zh", 0) == 0) return l == "zh-tw" || l == "zh-hk" ? "zh-tw" : "zh-cn";
  return l.empty() ? "en" : l;
}

}  // namespace

// Without a running engine or a renderer the call has no effect, and Language answers "en".
void Text::SetLanguage(const std::string& code) {
  if (Engine* e = Engine::Current())
    if (Renderer* r = e->Service<Renderer>()) r->text().SetCurrentLanguage(code);
}
const std::string& Text::Language() {
  // Static because the method returns a reference, which must outlive the call.
  static const std::string fallback = "en";
  if (Engine* e = Engine::Current())
    if (Renderer* r = e->Service<Renderer>()) return r->text().currentLanguage();
  return fallback;
}

void Text::SetCurrentLanguage(const std::string& code) {
  language_ = code.empty() ? "en" : code;
}

// Finds the font file for a language. The cache is static, so all Text objects share it, and the
// packaged default is cached as well: the lookup and its warning happen once per language tag.
Text::FontFace Text::FaceFor(const std::string& language) {
  static std::map<std::string, FontFace> cache;
  const std::string lang = FontconfigLang(language);
  auto it = cache.find(lang);
  if (it != cache.end()) return it->second;
  FontFace face;
  if (std::optional<FontFileFace> found = FindFontFace(lang)) {
    face.file = found->file;
    face.index = found->index;
  }
  if (face.file.empty()) {
    Log::Warning("No font found through fontconfig for language \"{}\"; the packaged default is used",
                 language);
    face.file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  }
  cache[lang] = face;
  return face;
}

Text::Text(SDL_Renderer* renderer) : renderer_(renderer) {
  if (!TTF_WasInit() && TTF_Init() != 0) Log::Error("Text cannot start: {}", TTF_GetError());
}

Text::~Text() {
  // Glyph pictures belong to the Font entries and open fonts to faces_. Several Font entries may
  // point to one face, so fonts are closed through faces_, once each.
  for (auto& [key, f] : fonts_) FreeFont(*f);
  for (auto& [key, face] : faces_)
    if (face.font) TTF_CloseFont(face.font);
}

void Text::FreeFont(Font& f) {
  for (auto& [cp, g] : f.glyphs)
    if (g.surface) SDL_FreeSurface(g.surface);
  f.glyphs.clear();
  // The shared total must fall with the font's own count, or TrimFonts would go on evicting for
  // memory already freed.
  glyphBytes_ -= f.glyphBytes;
  f.glyphBytes = 0;
}

// Sets the shared face to this Font's size. Another Font of the same file may have changed it
// since, so metrics and rendering must go through here each time. When setting the size fails, the
// recorded size stays as it was and the next call tries again.
TTF_Font* Text::Sized(Font& f) {
  if (!f.font) return nullptr;
  if (f.face->pixelSize != f.pixelSize && TTF_SetFontSize(f.font, f.pixelSize) == 0)
    f.face->pixelSize = f.pixelSize;
  return f.font;
}

// Evicts the least recently used fonts until both limits hold. The last font stays even if its
// glyphs alone exceed the byte limit. Fonts added later in the same call may pass the limits until
// the next one.
void Text::TrimFonts() {
  ++calls_;
  while (fonts_.size() > kMaxFonts || (fonts_.size() > 1 && glyphBytes_ > kMaxGlyphBytes)) {
    auto oldest = fonts_.begin();
    for (auto i = fonts_.begin(); i != fonts_.end(); ++i)
      if (i->second->lastUsed < oldest->second->lastUsed) oldest = i;
    FreeFont(*oldest->second);
    fonts_.erase(oldest);
  }
}

// Counts from the surfaces themselves instead of reading glyphBytes_, so the result can be checked
// against that running total.
Text::Held Text::held() const {
  Held h;
  h.fonts = fonts_.size();
  for (const auto& [key, face] : faces_) h.openFaces += face.font != nullptr;
  for (const auto& [key, f] : fonts_) {
    h.glyphs += f->glyphs.size();
    for (const auto& [cp, g] : f->glyphs)
      if (g.surface) h.glyphBytes += static_cast<size_t>(g.surface->pitch) * g.surface->h;
  }
  return h;
}

// Finds or makes the Font for a file, face index and size. Languages that resolve to the same file
// share one entry. The result may hold a null font, which callers have to test.
Text::Font* Text::FontFor(const std::string& language, int pixelSize) {
  FontFace face = FaceFor(language);
  auto key = std::make_pair(face.file + "#" + std::to_string(face.index), pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) {
    it->second->lastUsed = calls_;
    return it->second.get();
  }
  auto f = std::make_unique<Font>();
  auto [open, isNew] = faces_.try_emplace(key.first);
  // A face that fails to open keeps its entry with a null font, so the error is logged once and
  // the file is not tried again.
  if (isNew) {
    open->second.font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    open->second.pixelSize = pixelSize;
    if (!open->second.font) Log::Error("Font {} cannot be opened: {}", face.file, TTF_GetError());
  }
  f->face = &open->second;
  f->font = open->second.font;
  f->pixelSize = pixelSize;
  if (TTF_Font* sized = Sized(*f)) {
    f->ascent = TTF_FontAscent(sized);
    f->lineSkip = TTF_FontLineSkip(sized);
  }
  f->lastUsed = calls_;
  Font* p = f.get();
  fonts_[key] = std::move(f);
  return p;
}

// Returns the character's picture and advance, made on first use. A borrowed glyph is stored in
// the font that asked for it, so evicting the lender later does no harm.
Text::Glyph& Text::GlyphFor(Font& f, uint32_t cp) {
  auto it = f.glyphs.find(cp);
  if (it != f.glyphs.end()) return it->second;
  Glyph g;
  // A character the language's font lacks (a language's own name in the selector, say) is borrowed
  // from the Latin or the CJK font before it becomes a box.
  Font* source = &f;
  // Whether a font has a character does not depend on its size, so the face is asked without
  // Sized.
  if (f.font && !TTF_GlyphIsProvided32(f.font, cp) && cp != ' ' && cp != '\t') {
    for (const char* lang : {"en", "ja"}) {
      Font* fb = FontFor(lang, f.pixelSize);
      if (fb && fb != &f && fb->font && TTF_GlyphIsProvided32(fb->font, cp)) {
        source = fb;
        // Lines up the baselines: with an ascent of 30 here and 34 in the lender, the picture is
        // drawn 4 pixels higher.
        g.yOffset = f.ascent - fb->ascent;
        break;
      }
    }
  }
  if (source->font && TTF_GlyphIsProvided32(source->font, cp)) {
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(Sized(*source), cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
      g.advance = advance;
      g.minx = minx;
      g.maxy = maxy;
    }
    // Spaces and tabs only move the pen; they get no picture.
    if (cp != ' ' && cp != '\t') {
      SDL_Color white{255, 255, 255, 255};
      g.surface = TTF_RenderGlyph32_Blended(Sized(*source), cp, white);
    }
  } else {
    // The font has no such character: a hollow box the size of a capital letter. Said once per
    // character and size (the glyph is kept), so a font that lacks a language's text shows in the log.
    g.missing = true;
    Log::Warning("No glyph for U+{:04X} in the font or the fonts it borrows from; drawn as a box", cp);
    // An ascent of 20 gives a box 14 high and 8 wide, an advance of 11, and 6 clear rows above.
    // Those rows let the box be drawn from the top of the line and still stand on the baseline.
    int h = std::max(4, f.ascent * 7 / 10), w = std::max(3, h * 6 / 10);
    g.advance = w + std::max(2, h / 4);
    int top = std::max(0, f.ascent - h);
    g.surface = SDL_CreateRGBSurfaceWithFormat(0, w + 1, top + h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (g.surface) {
      SDL_FillRect(g.surface, nullptr, 0x00FFFFFF);
      int t = std::max(1, h / 12);
      SDL_Rect edges[4] = {{0, top, w, t}, {0, top + h - t, w, t}, {0, top, t, h}, {w - t, top, t, h}};
      SDL_FillRects(g.surface, edges, 4, 0xFFFFFFFF);
    }
  }
  if (g.surface) {
    const size_t bytes = static_cast<size_t>(g.surface->pitch) * g.surface->h;
    f.glyphBytes += bytes;
    glyphBytes_ += bytes;
  }
  return f.glyphs.emplace(cp, g).first->second;
}

// Greedy wrapping at the line breaks of the text's language (LineBreaks): each line ends at its last
// break between words that fits, else inside a word where that language allows, else where the box
// ends. Each line as the indices of its code points, trailing spaces dropped. Drawing and BreakPoints
// share it, so both break in the same places.
std::vector<std::vector<size_t>> Text::WrapIndices(Font& font, const std::vector<uint32_t>& cps,
                                                   const std::string& language, int boxWidth, bool wrap) {
  // Without wrapping only newlines end a line, and the break table is not worked out.
  const bool wraps = wrap && boxWidth > 0;
  const std::vector<LineBreak> breaks = wraps ? LineBreaks(cps, language) : std::vector<LineBreak>();
  auto widthOf = [&](const std::vector<size_t>& l) {
    int w = 0;
    for (size_t i : l) w += GlyphFor(font, cps[i]).advance;
    return w;
  };
  auto trimmed = [&](std::vector<size_t> l) {
    while (!l.empty() && cps[l.back()] == ' ') l.pop_back();
    return l;
  };
  std::vector<std::vector<size_t>> lines;
  std::vector<size_t> line;
  int lineW = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    const uint32_t cp = cps[i];
    // Dropped, so "\r\n" ends one line, not two.
    if (cp == '\r') continue;
    if (cp == '\n') {
      lines.push_back(trimmed(line));
      line.clear();
      lineW = 0;
      continue;
    }
    const int advance = GlyphFor(font, cp).advance;
    // A space never starts a wrap; it may hang over the edge and is trimmed later. An empty line
    // always accepts a character, so one wider than the box gets a line to itself.
    if (wraps && cp != ' ' && !line.empty() && lineW + advance > boxWidth) {
      // Position k of the line is the break before line[k]; line.size() the one before cp.
      auto breakAt = [&](size_t k) { return k == line.size() ? breaks[i] : breaks[line[k]]; };
      // The default cut is just before cp, used when neither kind of break is found. Position 0
      // does not count, as cutting there would leave an empty line.
      size_t cut = line.size();
      for (LineBreak wanted : {LineBreak::Allowed, LineBreak::Fallback}) {
        // Searches back from the end. With advances of 10 and a box of 50, "one two" overflows at
        // 'w'; if the nearest allowed break is before 't', cut is 4, "one" is finished and "t"
        // starts the next line.
        size_t k = line.size();
        while (k > 0 && breakAt(k) != wanted) --k;
        if (k > 0) {
          cut = k;
          break;
        }
      }
      std::vector<size_t> rest(line.begin() + static_cast<std::ptrdiff_t>(cut), line.end());
      line.resize(cut);
      lines.push_back(trimmed(line));
      line = std::move(rest);
      while (!line.empty() && cps[line.front()] == ' ') line.erase(line.begin());
      // Measured again, because the carried characters no longer include what was cut or the
      // spaces dropped.
      lineW = widthOf(line);
    }
    line.push_back(i);
    lineW += advance;
  }
  // The last line is added even when empty, so a final newline still gives a line of its own.
  lines.push_back(trimmed(line));
  return lines;
}

// Returns the code point index, not the byte offset, at which each wrapped line starts. Lines
// begun by a newline in the text are left out.
std::vector<size_t> Text::BreakPoints(const std::string& utf8, const std::string& language, int pixelSize,
                                      int boxWidth) {
  std::vector<size_t> out;
  if (utf8.empty() || pixelSize <= 0 || boxWidth <= 0) return out;
  TrimFonts();
  Font* font = FontFor(language.empty() ? language_ : language, std::min(pixelSize, 400));
  if (!font || !font->font) return out;
  const std::vector<uint32_t> cps = DecodeUtf8(utf8);
  const auto lines = WrapIndices(*font, cps, language.empty() ? language_ : language, boxWidth, true);
  size_t previousEnd = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    // An empty line leaves previousEnd alone, so the newlines around it are still found by the
    // next line's search.
    if (lines[n].empty()) continue;
    const size_t first = lines[n].front();
    // For "ab cd\nef" broken after "ab", the lines start at 0, 3 and 6. Only a space lies before
    // 3, so it is returned; a newline lies before 6, so it is not.
    if (n > 0 &&
        std::find(cps.begin() + previousEnd, cps.begin() + first, uint32_t('\n')) == cps.begin() + first)
      out.push_back(first);
    previousEnd = lines[n].back() + 1;
  }
  return out;
}

Text::Block Text::Render(const std::string& utf8, const std::string& language, int pixelSize, int boxWidth,
                         TextAlign align, bool wrap) {
  Block block;
  if (utf8.empty() || pixelSize <= 0) return block;
  TrimFonts();
  Font* font = FontFor(language.empty() ? language_ : language, std::min(pixelSize, 400));
  if (!font || !font->font) return block;
  std::vector<uint32_t> cps = DecodeUtf8(utf8);

  struct Line {
    std::vector<uint32_t> cps;
    int width = 0;
  };
  // Counts every occurrence, before layout. Line ends are skipped because they are never drawn and
  // would be counted as missing.
  for (uint32_t cp : cps)
    if (cp != '\r' && cp != '\n' && GlyphFor(*font, cp).missing) ++block.missingGlyphs;
  std::vector<Line> lines;
  for (const std::vector<size_t>& indices :
       WrapIndices(*font, cps, language.empty() ? language_ : language, boxWidth, wrap)) {
    Line l;
    for (size_t i : indices) {
      l.cps.push_back(cps[i]);
      l.width += GlyphFor(*font, cps[i]).advance;
    }
    lines.push_back(std::move(l));
  }

  int maxW = 0;
  for (const Line& l : lines) maxW = std::max(maxW, l.width);
  // As wide as the longest line, not the box: empty space would still be blended when drawn.
  const int width = std::max(1, maxW);
  // Text made only of newlines has no width, so both sides are held to at least one pixel.
  const int height = std::max(1, static_cast<int>(lines.size()) * font->lineSkip);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return block;
  // White with no coverage, so blending glyph edges onto it keeps them white.
  SDL_FillRect(surface, nullptr, 0x00FFFFFF);
  int y = 0;
  for (const Line& l : lines) {
    // Aligned within the longest line, not the box: at width 100 a line of 60 starts at 20 when
    // centred and at 40 when right-aligned.
    int x = align == TextAlign::Left     ? 0
            : align == TextAlign::Center ? (width - l.width) / 2
                                         : width - l.width;
    for (uint32_t cp : l.cps) {
      Glyph& g = GlyphFor(*font, cp);
      if (g.surface) {
        // Only a negative bearing moves the picture: -3 draws it 3 pixels left of the pen, while 2
        // adds nothing.
        SDL_Rect dst{x + std::min(0, g.minx), y + g.yOffset, g.surface->w, g.surface->h};
        SDL_SetSurfaceBlendMode(g.surface, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(g.surface, nullptr, surface, &dst);
      }
      x += g.advance;
    }
    y += font->lineSkip;
  }
  // If this fails the texture is null but the block still carries its size; the surface is freed
  // either way.
  block.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (block.texture) SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
  block.width = width;
  block.height = height;
  SDL_FreeSurface(surface);
  return block;
}

}  // namespace platform
