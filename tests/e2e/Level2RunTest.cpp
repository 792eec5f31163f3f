// Plays the second land through the headless runner: in each variant a bot walks from the first frame
// to the way out, once killing only enemies and once killing friendly creatures, and must end with
// the verdict stored and the matching variant of the next land asked for; both variants survive a
// minute of random input without a warning or an error.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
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
  const json values = {{"Heart", {{"int", 60}}},
                       {"Language", {{"int", 13}}},
                       {"lang", {{"string", "en"}}},
                       {"config", {{"int", 1}}}};
  return testsupport::RunLand(scene, input, seconds, values, "level2-" + tag);
}

struct ForestRun {
  const char* name;
  const char* scene;
  const char* script;
  int seconds;
  const char* next;
  int verdict;  // Level02 as stored: 1 good, 0 evil
};

void PrintTo(const ForestRun& p, std::ostream* os) {
  *os << p.scene << " with " << p.script;
}

class Level2Path : public ::testing::TestWithParam<ForestRun> {};

TEST_P(Level2Path, EndsInTheVariantTheMeterPicks) {
  const ForestRun& p = GetParam();
  const LandRun r =
      RunLevel2(p.scene, fs::path(TWOFOLD_TEST_FIXTURES) / "input" / p.script, p.seconds, p.name);
  ASSERT_TRUE(r.dump.is_object());
  ASSERT_TRUE(r.prefs.contains("/values/Level02/int"_json_pointer))
      << "no verdict stored: " << r.prefs.dump();
  EXPECT_EQ(r.prefs["/values/Level02/int"_json_pointer], p.verdict);

  // The next land may not be built yet: then its load request is the one error of the run.
  const std::string next = p.next;
  bool loaded = false;
  for (const json& s : r.dump["sceneLoads"]) loaded = loaded || s == next;
  if (loaded) {
    EXPECT_EQ(r.prefs["/values/SavedLevel/string"_json_pointer], next);
  } else {
    // Still in the land: its meter shows what the bot did.
    const json* gm = GameManagerOf(r.dump);
    ASSERT_TRUE(gm);
    const float good = (*gm)["GoodPercentage"], bad = (*gm)["BadPercentage"];
    if (p.verdict == 1) {
      EXPECT_GT(good, 0) << "the bot killed enemies on its way";
      EXPECT_FLOAT_EQ(bad, 0) << "and no friendly creature";
    } else {
      EXPECT_GT(bad, good) << "friendly creatures killed tip the meter";
    }
  }
  int requests = 0;
  for (const json& l : r.dump["log"]) {
    const std::string text = l["text"];
    if (text == "Scene \"" + next + "\" is not in the build list; not loaded")
      ++requests;
    else
      EXPECT_EQ(l["level"], "message") << text;
  }
  EXPECT_TRUE(loaded || requests == 1) << "no single load of " << next;
  const std::string other = next.ends_with("Good") ? "Level 3 Evil" : "Level 3 Good";
  for (const json& s : r.dump["sceneLoads"]) EXPECT_NE(s, other);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Level2Path,
    ::testing::Values(ForestRun{"good_good", "Level 2 Good", "level2_good_path.json", 58, "Level 3 Good", 1},
                      ForestRun{"good_evil", "Level 2 Good", "level2_good_evil.json", 72, "Level 3 Evil", 0},
                      // By night the gunners shoot three enemies before the hero comes near: the sun's side
                      // starts ahead, and a run that spares every friendly creature stays on it.
                      ForestRun{"evil_good", "Level 2 Evil", "level2_evil_good.json", 48, "Level 3 Good", 1},
                      ForestRun{"evil_evil", "Level 2 Evil", "level2_evil_evil.json", 57, "Level 3 Evil", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A minute of random presses of every game key and random stick values.
TEST(Level2Run, BothVariantsTakeAMinuteOfRandomInputCleanly) {
  for (const char* scene : {"Level 2 Good", "Level 2 Evil"}) {
    const fs::path input = testsupport::RandomKeyScript(
        scene[8] == 'G' ? 11u : 12u, {"D", "A", "Space", "Return", "F", "X"}, "level2-random");
    const LandRun r = RunLevel2(scene, input, 60, scene[8] == 'G' ? "rg" : "re");
    fs::remove(input);
    ASSERT_TRUE(r.dump.is_object()) << scene;
    ASSERT_FALSE(r.dump["sceneLoads"].empty());
    EXPECT_EQ(r.dump["sceneLoads"][0], scene);
    for (const json& l : r.dump["log"]) EXPECT_EQ(l["level"], "message") << scene << ": " << l["text"];
  }
}

}  // namespace
