#pragma once

#include <cmath>

#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "support/TestEngine.h"

namespace rendertest {

// A headless engine drawing offscreen (1280x720) with the render fixtures as its content folder.
struct RenderEngine : testsupport::TestEngine {
  RenderEngine() : testsupport::TestEngine(Config()), renderer(engine.Get<platform::Renderer>()) {
    renderer.SetDrawing(true);
  }
  static platform::EngineConfig Config() {
    platform::EngineConfig cfg = testsupport::TestConfig();
    cfg.contentDir = std::string(TWOFOLD_TEST_FIXTURES) + "/render";
    return cfg;
  }
  uint32_t Pixel(int x, int y) {
    pixels = renderer.ReadPixels();
    return pixels[static_cast<size_t>(y) * renderer.width() + x] & 0xFFFFFF;
  }
  // Pixels of the last read whose colour is near `rgb`, inside a rectangle.
  int Count(uint32_t rgb, int x0, int y0, int x1, int y1, int tolerance = 40) {
    pixels = renderer.ReadPixels();
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        uint32_t p = pixels[static_cast<size_t>(y) * renderer.width() + x];
        int dr = static_cast<int>((p >> 16) & 255) - static_cast<int>((rgb >> 16) & 255);
        int dg = static_cast<int>((p >> 8) & 255) - static_cast<int>((rgb >> 8) & 255);
        int db = static_cast<int>(p & 255) - static_cast<int>(rgb & 255);
        if (std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance) ++n;
      }
    return n;
  }
  platform::Renderer& renderer;
  std::vector<uint32_t> pixels;
};

// Where a world point shows with the default camera: 1280x720 with orthographic size 5.0625, so
// 720 / 10.125 pixels per unit, the origin at the centre.
inline constexpr float kPpu = 720.0f / 10.125f;
inline int ScreenX(float worldX) {
  return static_cast<int>(std::lround(640 + worldX * kPpu));
}
inline int ScreenY(float worldY) {
  return static_cast<int>(std::lround(360 - worldY * kPpu));
}

}  // namespace rendertest
