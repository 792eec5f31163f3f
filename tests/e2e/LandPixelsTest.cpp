// Every land, the menu and the endings look exactly as they did: the software renderer's pixels at a
// few moments of each (1280x720, with and without the glow) hash to the values recorded in
// fixtures/land_pixels.json. The renderer's pixels are the same headless and in a window, so a change
// to how frames are drawn must leave these hashes alone. A change meant to alter the look records
// anew: TWOFOLD_RECORD_PIXELS=1 rewrites the file (then look at the screenshots before committing).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/prefs/Preferences.h"
#include "platform/render/Renderer.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

const std::string kFile = std::string(TWOFOLD_CONTENT_DIR) + "/../tests/e2e/fixtures/land_pixels.json";
constexpr int kShots[] = {2, 40, 150};  // frames at 60 Hz: the fade in, the land settled, creatures about

struct Case {
  const char* scene;
  int graphics;  // 0 plain, 1 glowing
};

std::string Key(const Case& c) {
  return std::string(c.scene) + (c.graphics ? " (glow)" : "");
}

uint64_t Hash(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : pixels)
    for (int i = 0; i < 4; ++i) h = (h ^ ((p >> (8 * i)) & 0xffu)) * 1099511628211ull;
  return h;
}

class LandPixels : public ::testing::TestWithParam<Case> {};

TEST_P(LandPixels, MatchTheRecordedLook) {
  const Case& c = GetParam();
  testsupport::TestEngine t;
  auto& renderer = t.engine.Get<Renderer>();
  renderer.SetOffscreenSize(1280, 720);
  renderer.SetDrawing(true);
  t.engine.GetOrAddService<Preferences>().SetInt("Graphics", c.graphics);
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  ASSERT_TRUE(t.engine.LoadSceneNow(c.scene));
  json got = json::array();
  int frame = 0;
  for (int shot : kShots) {
    t.Frames(shot - frame);
    frame = shot;
    got.push_back(std::to_string(Hash(renderer.ReadPixels())));
  }

  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  json recorded = json::object();
  if (std::ifstream in(kFile); in) recorded = json::parse(in, nullptr, false);
  if (std::getenv("TWOFOLD_RECORD_PIXELS")) {
    recorded[Key(c)] = got;
    std::ofstream(kFile) << recorded.dump(1) << "\n";
    GTEST_SKIP() << "recorded " << Key(c);
  }
  ASSERT_TRUE(recorded.is_object() && recorded.contains(Key(c)))
      << Key(c) << " has no recorded look in " << kFile;
  EXPECT_EQ(got, recorded[Key(c)])
      << Key(c) << ": frames " << kShots[0] << ", " << kShots[1] << ", " << kShots[2]
      << " look otherwise than recorded; if that was meant, record anew (run this binary "
         "with TWOFOLD_RECORD_PIXELS=1 and --gtest_filter='EveryLand/*')";
}

INSTANTIATE_TEST_SUITE_P(EveryLand, LandPixels,
                         ::testing::Values(Case{"Main Menu", 0}, Case{"Tutorial", 0}, Case{"Level 1", 0},
                                           Case{"Level 1", 1}, Case{"Level 2 Good", 0},
                                           Case{"Level 2 Evil", 0}, Case{"Level 3 Good", 0},
                                           Case{"Level 3 Evil", 0}, Case{"Level 4 Good", 0},
                                           Case{"Level 4 Evil", 0}, Case{"Level 5 Good", 0},
                                           Case{"Level 5 Evil", 0}, Case{"Level 6 Good", 0},
                                           Case{"Level 6 Evil", 0}, Case{"Level 6 Evil", 1},
                                           Case{"Sandbox", 0}, Case{"Good Ending", 0}, Case{"Good Outro", 0}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string n = Key(info.param);
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
