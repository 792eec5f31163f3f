// Plays the second land through the headless runner: a bot walks the day forest from its first frame
// to the way out, killing only enemies, and must end with the good verdict stored and the good
// variant of the next land asked for; both variants survive a minute of random input without a
// warning or an error.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/LandRun.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

using testsupport::GameManagerOf;
using testsupport::LandRun;

// Starts `scene` with hearts and language as a returning player would have them: enough hearts that
// a blind bot, which loses a few to gunners and frogs, still reaches the end.
LandRun RunLevel2(const std::string& scene, const fs::path& input, int seconds, const std::string& tag) {
  const json values = {{"Heart", {{"int", 60}}}, {"Language", {{"int", 13}}}, {"lang", {{"string", "en"}}},
                       {"config", {{"int", 1}}}};
  return testsupport::RunLand(scene, input, seconds, values, "level2-" + tag);
}

TEST(Level2Run, TheGoodPathThroughTheDayForestAsksForTheGoodNextLand) {
  const LandRun r = RunLevel2("Level 2 Good", fs::path(TWOFOLD_TEST_FIXTURES) / "input/level2_good_path.json", 58, "good");
  ASSERT_TRUE(r.dump.is_object());
  const json* gm = GameManagerOf(r.dump);
  ASSERT_TRUE(gm);
  EXPECT_GT((*gm)["GoodPercentage"].get<float>(), 0) << "the bot killed enemies on its way";
  EXPECT_FLOAT_EQ((*gm)["BadPercentage"].get<float>(), 0) << "and no friendly creature";
  EXPECT_EQ(r.prefs.value("/values/Level02/int"_json_pointer, 0), 1) << r.prefs.dump();
  // The next land is not built yet: its load request shows as the one error, naming the good variant.
  int requests = 0;
  for (const json& l : r.dump["log"]) {
    const std::string text = l["text"];
    if (text == "Scene \"Level 3 Good\" is not in the build list; not loaded") ++requests;
    else EXPECT_EQ(l["level"], "message") << text;
  }
  EXPECT_EQ(requests, 1);
}

// A minute of random presses of every game key and random stick values.
TEST(Level2Run, BothVariantsTakeAMinuteOfRandomInputCleanly) {
  for (const char* scene : {"Level 2 Good", "Level 2 Evil"}) {
    const fs::path input = testsupport::RandomKeyScript(scene[8] == 'G' ? 11u : 12u, {"D", "A", "Space", "Return", "F", "X"}, "level2-random");
    const LandRun r = RunLevel2(scene, input, 60, scene[8] == 'G' ? "rg" : "re");
    fs::remove(input);
    ASSERT_TRUE(r.dump.is_object()) << scene;
    ASSERT_FALSE(r.dump["sceneLoads"].empty());
    EXPECT_EQ(r.dump["sceneLoads"][0], scene);
    for (const json& l : r.dump["log"]) EXPECT_EQ(l["level"], "message") << scene << ": " << l["text"];
  }
}

}  // namespace
