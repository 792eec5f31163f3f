/*
 * Asks fontconfig for its best sans-serif match for a language and returns that font's path and
 * face index. The configuration is loaded by the first call and shared by later ones.
 */
#include <fontconfig/fontconfig.h>

#include "platform/render/FontLookup.h"

namespace platform {

std::optional<FontFileFace> FindFontFace(const std::string& lang) {
  // One configuration for the process, released at exit (the library's implicit one never is).
  struct Config {
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~Config() {
      if (config) FcConfigDestroy(config);
      FcFini();
    }
  };
  static Config fc;
  if (!fc.config) return std::nullopt;
  std::optional<FontFileFace> face;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
  // Both substitutions must precede the match: they apply the configuration's rules and fill in
  // the properties left unset.
  FcConfigSubstitute(fc.config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  if (FcPattern* match = FcFontMatch(fc.config, pat, &result)) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      face.emplace();
      // The string belongs to match, so it is copied before match is destroyed.
      face->file = reinterpret_cast<char*>(file);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face->index = index;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return face;
}

}  // namespace platform
