#include <gtest/gtest.h>

#include "platform/Log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests read the log from memory; the console would only bury the failures.
  platform::Log::SetConsole(std::getenv("TWOFOLD_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
