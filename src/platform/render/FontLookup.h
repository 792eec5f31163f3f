#pragma once

#include <optional>
#include <string>

namespace platform {

struct FontFileFace {
  std::string file;
  int index = 0;  // the face within a collection file
};

// The sans-serif face for a fontconfig language tag ("en", "zh-cn", "ja"...): the system's own choice
// on desktop (fontconfig); in the browser, the packaged faces the build subset from the system's
// choice (content/fonts/faces.json). Nothing when none is found.
std::optional<FontFileFace> FindFontFace(const std::string& fontconfigLang);

}  // namespace platform
