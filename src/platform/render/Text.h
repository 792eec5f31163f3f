#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace platform {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// Text drawing: one font per script, found through fontconfig and chosen by the current language
// (DejaVu Sans for Latin and Cyrillic, the Noto Sans CJK face of the language for zh-CN, zh-TW, ja,
// ko). Lines are composed from cached glyph images, so changing a label's text every frame (typing
// dialogue) costs a few blits and one texture upload, not a font rasterisation.
class Text {
 public:
  // The language whose font draws every label (a code such as "en", "ja", "zh-TW"); each engine's
  // renderer has its own. The localisation code sets it when the language changes.
  void SetCurrentLanguage(const std::string& code);
  const std::string& currentLanguage() const { return language_; }
  // The same for the running engine, for callers with no renderer at hand; "en" without one.
  static void SetLanguage(const std::string& code);
  static const std::string& Language();

  explicit Text(SDL_Renderer* renderer);
  ~Text();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  struct Block {
    SDL_Texture* texture = nullptr;  // owned by the caller (TextLabel's cache); white, tint with colour mod
    int width = 0, height = 0;       // the longest line's width; lines are aligned within it
    int missingGlyphs = 0;           // drawn as boxes
  };
  // Lays out `utf8` in the font of `language` (empty: the current one) at `pixelSize` inside a box `boxWidth`
  // pixels wide (wrapping at the language's line breaks, platform/render/LineBreaks.h; 0: no wrapping) with
  // the lines aligned. Empty text gives no texture.
  Block Render(const std::string& utf8, const std::string& language, int pixelSize, int boxWidth,
               TextAlign align, bool wrap);
  // Where Render would wrap `utf8` in that box: the code point index starting each wrapped line
  // (breaks the text makes itself with '\n' are not listed).
  std::vector<size_t> BreakPoints(const std::string& utf8, const std::string& language, int pixelSize,
                                  int boxWidth);

  // The font file and face a language uses (for tests and the log).
  struct FontFace {
    std::string file;
    int index = 0;
  };
  static FontFace FaceFor(const std::string& language);

  // What the glyph caches hold: fonts (a face at one pixel size), the font files' faces open for
  // them, glyph images and their bytes.
  struct Held {
    size_t fonts = 0, openFaces = 0, glyphs = 0, glyphBytes = 0;
  };
  Held held() const;

 private:
  struct Glyph {
    SDL_Surface* surface = nullptr;
    int advance = 0, minx = 0, maxy = 0;
    int yOffset = 0;  // a glyph borrowed from another font sits on this font's baseline
    bool missing = false;
  };
  // One open face per font file and index, whatever the sizes drawn: an open CJK face holds more
  // than a megabyte of tables, so a face per size added that much for every size and language seen.
  struct Face {
    TTF_Font* font = nullptr;
    int pixelSize = 0;  // the size it is set to now
  };
  // A face at one pixel size: its metrics and the glyph images drawn at that size.
  struct Font {
    TTF_Font* font = nullptr;  // the face's, not owned; null when the face cannot be opened
    Face* face = nullptr;
    int ascent = 0, lineSkip = 0, pixelSize = 0;
    std::map<uint32_t, Glyph> glyphs;
    size_t glyphBytes = 0;
    long lastUsed = 0;
  };
  // The face set to this font's size, for calls whose result depends on it.
  TTF_Font* Sized(Font& f);
  // Every window size gives the interface's labels new pixel sizes, each with its own glyphs: a
  // window dragged through many sizes would keep them all.
  static constexpr size_t kMaxFonts = 32;
  // Also bounded in glyph pixels: each language and size keeps every character it has drawn (some
  // six hundred for a CJK language), so a run that meets many of them would otherwise creep for hours.
  static constexpr size_t kMaxGlyphBytes = size_t{4} << 20;
  // Drops the fonts used longest ago beyond either bound (never the last one used); only between
  // calls, when no Font* is held.
  void TrimFonts();
  void FreeFont(Font& f);
  long calls_ = 0;
  Font* FontFor(const std::string& language, int pixelSize);
  std::vector<std::vector<size_t>> WrapIndices(Font& font, const std::vector<uint32_t>& cps,
                                               const std::string& language, int boxWidth, bool wrap);
  Glyph& GlyphFor(Font& f, uint32_t cp);

  SDL_Renderer* renderer_;
  std::string language_ = "en";
  size_t glyphBytes_ = 0;                                               // of every font's glyph images
  std::map<std::string, Face> faces_;                                   // by file#index
  std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;  // (file#index, size)
};

}  // namespace platform
