#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/serialization/ComponentRegistry.h"

namespace platform {

// A sound file under the content folder, as content names it ("audio/jump.wav").
struct SoundClipRef {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const SoundClipRef&) const = default;
};
template <>
struct FieldCodec<SoundClipRef> {
  static void Read(const json& j, SoundClipRef& v, LoadContext& ctx);
  static json Write(const SoundClipRef& v, SaveContext&) { return v.path.empty() ? json() : json(v.path); }
};

// A decoded or streamable sound file. Short clips are decoded once into one buffer that every source
// shares; long ones (music, ambience) are decoded piece by piece while they play.
class SoundClip {
 public:
  std::string path;      // relative to the content folder
  std::string filePath;  // on disk
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
  bool streamed = false;
  unsigned buffer = 0;  // OpenAL buffer of a decoded clip; 0 when streamed or without a device
  double Duration() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }

  // Clips at least this long are streamed.
  static constexpr double kStreamSeconds = 6.0;
};

}  // namespace platform
