// A seed plays the same game on every platform: these draws are what the desktop build has always
// made from the default seed (its standard library's mapping), and the browser build must make them
// too, although its own library maps differently.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"

TEST(Random, TheDefaultSeedDrawsTheSameIntegersOnEveryPlatform) {
  platform::Random r(5489u);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(r.RangeInclusive(0, 99));
  for (int i = 0; i < 4; ++i) got.push_back(r.Range(-1000000000, 1000000000));
  got.push_back(r.RangeInclusive(INT32_MIN, INT32_MAX));
  const std::vector<int> expected = {78,         25,         71,       94,         1,         40,
                                     -497364365, -954575123, 41286305, -310659388, -969822498};
  EXPECT_EQ(got, expected);
}
