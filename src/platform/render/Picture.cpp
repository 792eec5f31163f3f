#include "platform/render/Picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <cstring>

#include "platform/files/Files.h"

namespace platform {

bool ReadPictureSize(std::string_view bytes, int& width, int& height, std::string& error) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The signature, then the IHDR chunk: its length (13), its name, width and height (big-endian).
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || bytes.substr(12, 4) != "IHDR") {
    error = "not a PNG picture";
    return false;
  }
  auto word = [&](size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
  };
  const uint32_t w = word(16), h = word(20);
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
    error = fmt::format("{}x{} pixels; a picture may have {} at most a side", w, h, kMaxPictureSide);
    return false;
  }
  // Every chunk within the file, up to the end chunk: the decoder reads a chunk's stated length
  // (skipping unknown ones checksum and all) without noticing that the file ended long before, so
  // a length of a few gigabytes in a small file held it for minutes.
  for (size_t at = 8;;) {
    if (bytes.size() - at < 12 || word(at) > 0x7FFFFFFFu || word(at) > bytes.size() - at - 12) {
      error = "a damaged PNG picture (cut short, or a part larger than the file)";
      return false;
    }
    const bool end = bytes.substr(at + 4, 4) == "IEND";
    at += 12 + word(at);
    if (end) break;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

SDL_Surface* DecodePicture(std::string_view bytes, std::string& error) {
  int width = 0, height = 0;
  if (!ReadPictureSize(bytes, width, height, error)) return nullptr;
  static const bool ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  if (!ready) {
    error = IMG_GetError();
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_LoadPNG_RW(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!loaded) {
    error = IMG_GetError();
    return nullptr;
  }
  // The offscreen frame's own layout: blits between equal layouts take the fast path.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) error = SDL_GetError();
  return argb;
}

SDL_Surface* LoadPicture(const std::string& path, std::string& error) {
  std::string bytes;
  if (Files::Read(path, bytes, error) != Files::ReadStatus::kRead) return nullptr;
  return DecodePicture(bytes, error);
}

void FreePicture(SDL_Surface* picture) {
  SDL_FreeSurface(picture);
}

}  // namespace platform
