#pragma once

#include <string>

#include "platform/serialization/ComponentRegistry.h"

namespace platform {

// A picture in content, by path under content/:
//   "sprites/hero/head.png"       the whole image; pivot at its centre; 64 texture pixels per world unit.
//   "sprites/ui.png#knob"         the frame "knob" of a sheet, described in "sprites/ui.json" beside it:
//                                 {"pixelsPerUnit": 64, "frames": {"knob": {"rect": [x, y, w, h],
//                                  "pivot": [0.5, 0.5]}}}   (pivot from the frame's bottom-left, 0..1)
// Animation clips and code may name a picture relative to the current one (SpriteRef::Named):
//   "walk_0" beside "sprites/hero.png#idle" is "sprites/hero.png#walk_0"; beside "sprites/hero/head.png"
//   it is "sprites/hero/walk_0.png"; a name with a '/' is a full path.
// An empty path is no picture. Paths must stay inside the content folder (checked when content loads).
struct SpriteRef {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const SpriteRef&) const = default;
  std::string File() const { return path.substr(0, path.find('#')); }
  SpriteRef Named(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || path.empty()) return {name};
    if (path.find('#') != std::string::npos) return {File() + "#" + name};
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return {folder + name + (name.find('.') == std::string::npos ? ".png" : "")};
  }
  std::string FrameName() const {
    auto h = path.find('#');
    return h == std::string::npos ? std::string() : path.substr(h + 1);
  }
};

// False for absolute paths, "..", drive letters: a sprite path never leaves the content folder.
bool IsContentRelativePath(const std::string& path);

template <>
struct FieldCodec<SpriteRef> {
  static void Read(const json& j, SpriteRef& v, LoadContext& ctx);
  static json Write(const SpriteRef& v, SaveContext&) { return v.path.empty() ? json() : json(v.path); }
};

}  // namespace platform
