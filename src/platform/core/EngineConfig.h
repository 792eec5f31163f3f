#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct EngineConfig {
  std::string contentDir;  // empty: found beside the executable or in the source tree
  std::string dataDir;     // persistent data; empty: the user's data folder
  uint64_t seed = 5489u;
  bool headless = false;
  // The window's renderer: "auto" (or empty: accelerated, but SDL's own software renderer where the
  // only OpenGL is emulated in software), "software", or an SDL render driver's name ("opengl").
  std::string renderer;
};

}  // namespace platform
