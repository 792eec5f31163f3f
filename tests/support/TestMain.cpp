#include <gtest/gtest.h>

#include "platform/core/Log.h"

#include <cstdlib>

int main(int argc, char** argv) {
  // Headless video and audio unless the caller chose otherwise.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  testing::InitGoogleTest(&argc, argv);
  // Tests read the log from memory; the console would only bury the failures.
  platform::Log::SetConsole(std::getenv("TWOFOLD_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
