// The picture decoder on arbitrary bytes: the size is checked before decoding, and a picture it
// accepts has the size its header states, within the limit.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  int width = 0, height = 0;
  const bool sized = platform::ReadPictureSize(bytes, width, height, error);
  SDL_Surface* picture = platform::DecodePicture(bytes, error);
  if (!picture) return 0;
  if (!sized || picture->w != width || picture->h != height || picture->format->format != SDL_PIXELFORMAT_ARGB8888)
    std::abort();
  // Every row is there to be read, as the renderer copies them.
  const auto* pixels = static_cast<const volatile uint8_t*>(picture->pixels);
  [[maybe_unused]] uint8_t last = pixels[static_cast<size_t>(picture->h - 1) * picture->pitch + picture->w * 4 - 1];
  platform::FreePicture(picture);
  return 0;
}
