/*
 * Checks sprite paths as content is read, so that a reference naming a file outside the content
 * folder is reported and not stored.
 */
#include "platform/render/SpriteRef.h"

#include <filesystem>

namespace platform {

bool IsContentRelativePath(const std::string& p) {
  if (p.empty() || p[0] == '/' || p[0] == '\\' || p.find(':') != std::string::npos) return false;
  // Compared part by part, so "a/../b.png" fails while "a..b.png" passes.
  for (const auto& part : std::filesystem::path(p))
    if (part == "..") return false;
  return true;
}

void FieldCodec<SpriteRef>::Read(const json& j, SpriteRef& v, LoadContext& ctx) {
  if (j.is_null()) {
    v.path.clear();
    return;
  }
  if (!j.is_string()) {
    ctx.Error("expected a sprite path");
    return;
  }
  std::string s = j.get<std::string>();
  // Only the file part is checked; a frame name after '#' may hold a ':'. On an error v keeps its
  // old value.
  if (!s.empty() && !IsContentRelativePath(SpriteRef{s}.File())) {
    ctx.Error("sprite path \"" + s + "\" must be relative to the content folder");
    return;
  }
  v.path = std::move(s);
}

}  // namespace platform
