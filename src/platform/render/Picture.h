#pragma once

#include <string>
#include <string_view>

struct SDL_Surface;

namespace platform {

// Pictures are PNG files. Their size is read from the header before a pixel is decoded: a small file
// can state a size whose pixels would not fit in memory (or overflow the decoder's arithmetic). The
// largest shipped picture is 1600 pixels wide and 1080 high.
inline constexpr int kMaxPictureSide = 4096;

// The width and height a PNG's header states; false with `error` when the bytes are not a whole PNG
// (every chunk inside the file, up to the end chunk) or the size is beyond kMaxPictureSide.
bool ReadPictureSize(std::string_view bytes, int& width, int& height, std::string& error);
// A PNG decoded into the renderer's own layout (ARGB8888); null with `error`. Safe on any thread.
SDL_Surface* DecodePicture(std::string_view bytes, std::string& error);
// A picture file read and decoded; null with `error`, which does not repeat the path.
SDL_Surface* LoadPicture(const std::string& path, std::string& error);
void FreePicture(SDL_Surface* picture);

}  // namespace platform
