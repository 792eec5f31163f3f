/*
 * Looks a language up in the packaged font list, which the first call reads and later calls reuse,
 * even if that read failed.
 */
#include "platform/render/FontLookup.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/serialization/JsonText.h"

namespace platform {

// {"en": {"file": "fonts/DejaVuSans.ttf", "index": 0}, "ja": ...}, written by tools/web/subset_fonts.py.
std::optional<FontFileFace> FindFontFace(const std::string& lang) {
  static const json faces = [] {
    json doc = json::object();
    Engine* engine = Engine::Current();
    // The empty list returned here is kept for the whole run, so the first lookup has to come
    // after the engine exists.
    if (!engine) return doc;
    const std::string path = engine->ContentPath("fonts/faces.json");
    std::string error;
    const std::optional<std::string> text = Files::ReadFile(path, &error);
    if (!text || !ParseJsonText(*text, doc, error) || !doc.is_object()) {
      Log::Error("Font list {} cannot be read: {}", path, error.empty() ? "not an object" : error);
      // Parsing may have left an array or a number in doc; with an empty object every lookup
      // simply misses.
      doc = json::object();
    }
    return doc;
  }();
  const auto it = faces.find(lang);
  if (it == faces.end() || !it->is_object() || !it->contains("file") || !(*it)["file"].is_string())
    return std::nullopt;
  Engine* engine = Engine::Current();
  FontFileFace face;
  const std::string file = (*it)["file"].get<std::string>();
  face.file = engine ? engine->ContentPath(file) : file;
  face.index = it->value("index", 0);
  return face;
}

}  // namespace platform
