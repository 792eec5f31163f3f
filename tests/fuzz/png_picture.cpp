// The picture decoder on arbitrary bytes: the size is checked before decoding, and a picture it
// accepts has the size its header states, within the limit. Each input is decoded as it is and again
// with every chunk's checksum made right, so that mutations reach the decompression and the filters
// instead of stopping at a checksum.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/Picture.h"

namespace {

uint32_t Crc(std::string_view bytes) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The chunks' checksums recomputed, as far as the chunks lie within the bytes.
std::string WithChecksums(std::string bytes) {
  auto word = [&](size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
  };
  for (size_t at = 8; bytes.size() >= at + 12 && word(at) <= bytes.size() - at - 12;) {
    const uint32_t length = word(at), crc = Crc(std::string_view(bytes).substr(at + 4, 4 + length));
    for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return bytes;
}

void Decode(std::string_view bytes) {
  std::string error;
  int width = 0, height = 0;
  const bool sized = platform::ReadPictureSize(bytes, width, height, error);
  SDL_Surface* picture = platform::DecodePicture(bytes, error);
  if (!picture) return;
  if (!sized || picture->w != width || picture->h != height ||
      picture->format->format != SDL_PIXELFORMAT_ARGB8888)
    std::abort();
  // Every row is there to be read, as the renderer copies them.
  const auto* pixels = static_cast<const volatile uint8_t*>(picture->pixels);
  [[maybe_unused]] uint8_t last =
      pixels[static_cast<size_t>(picture->h - 1) * picture->pitch + picture->w * 4 - 1];
  platform::FreePicture(picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Decode(bytes);
  if (bytes.size() >= 8) Decode(WithChecksums(bytes));
  return 0;
}
