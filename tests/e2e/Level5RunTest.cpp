// Plays the fifth land, the old keep, through the headless runner: for each variant a bot that kills
// only enemies and one that cuts down friendly creatures (and by day one more that kills only enemies
// and walks past the cottage and its pet) walk from the first frame to the way out on
// the runner's default seed, and each must end with its verdict stored and the matching variant of the
// next land asked for. The crusher's quest can be finished from the thieves' shelf, and both variants
// take a minute of random input cleanly.
//
// Hearts: the bots lose none, so one heart (a player arriving with the least) is enough; they start
// with three as a cautious margin.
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

LandRun RunLevel5(const std::string& scene, const fs::path& input, double seconds, const std::string& tag) {
  const json values = {{"Heart", {{"int", 3}}},
                       {"Language", {{"int", 13}}},
                       {"lang", {{"string", "en"}}},
                       {"config", {{"int", 1}}}};
  return testsupport::RunLand(scene, input, seconds, values, "level5-" + tag);
}

struct BotPath {
  const char* scene;
  const char* script;
  double seconds;
  bool goodVerdict;
  bool findsPet;
};

void PrintTo(const BotPath& p, std::ostream* os) {
  *os << p.scene << " by " << p.script;
}

class Level5Path : public ::testing::TestWithParam<BotPath> {};

TEST_P(Level5Path, EndsWithItsVerdictAndAsksForTheMatchingNextLand) {
  const BotPath& p = GetParam();
  const LandRun r =
      RunLevel5(p.scene, fs::path(TWOFOLD_TEST_FIXTURES) / "input" / p.script, p.seconds, p.script);
  ASSERT_TRUE(r.dump.is_object());
  ASSERT_FALSE(r.dump["sceneLoads"].empty());
  EXPECT_EQ(r.dump["sceneLoads"][0], p.scene);
  // The next land is built apart: either it loads (and the dump then shows its state, not this
  // land's), or its one request names the expected variant.
  const std::string next = std::string("Level 6 ") + (p.goodVerdict ? "Good" : "Evil");
  const json& loads = r.dump["sceneLoads"];
  const bool loaded = std::find(loads.begin(), loads.end(), next) != loads.end();
  if (!loaded) {
    const json* gm = GameManagerOf(r.dump);
    ASSERT_TRUE(gm);
    const float good = (*gm)["GoodPercentage"].get<float>(), bad = (*gm)["BadPercentage"].get<float>();
    if (p.goodVerdict) {
      EXPECT_GT(good, 0) << "the bot cut down enemies on its way";
      EXPECT_FLOAT_EQ(bad, 0) << "and nothing friendly";
    } else {
      EXPECT_LT(good, bad) << "the friendly creatures the bot cut down outweigh the enemies";
    }
  }
  EXPECT_EQ(r.prefs.value("/values/Level05/int"_json_pointer, -1), p.goodVerdict ? 1 : 0) << r.prefs.dump();
  EXPECT_GE(r.prefs.value("/values/Heart/int"_json_pointer, 0), 3) << "no heart lost on the way";

  int requests = 0, pets = 0;
  for (const json& l : r.dump["log"]) {
    const std::string text = l["text"];
    if (text == "Scene \"" + next + "\" is not in the build list; not loaded")
      ++requests;
    else
      EXPECT_EQ(l["level"], "message") << text;
    if (text == "1") ++pets;  // the pet counter's report
  }
  EXPECT_EQ(requests + (loaded ? 1 : 0), 1) << "the way out asks for " << next << " once";
  EXPECT_EQ(pets, p.findsPet ? 1 : 0)
      << (p.findsPet ? "the pet in the cottage was found" : "the cottage was passed by");
}

INSTANTIATE_TEST_SUITE_P(
    Keep, Level5Path,
    ::testing::Values(BotPath{"Level 5 Good", "level5_good_good.json", 70, true, true},
                      BotPath{"Level 5 Good", "level5_good_good_nopet.json", 62, true, false},
                      BotPath{"Level 5 Good", "level5_good_evil.json", 75.5, false, true},
                      BotPath{"Level 5 Evil", "level5_evil_good.json", 78, true, true},
                      BotPath{"Level 5 Evil", "level5_evil_evil.json", 78, false, true}),
    [](const ::testing::TestParamInfo<BotPath>& info) {
      std::string n = std::string(info.param.script).substr(7);  // "good_evil.json" and the like
      n = n.substr(0, n.find('.'));
      n.erase(std::remove(n.begin(), n.end(), '_'), n.end());
      return n;
    });

// The crusher's quest can be done where it stands: both thieves, thrown from their shelf with the
// weakest throw, fall into its mouth, and the stash of apples comes out.
TEST(Level5Crusher, TheThievesThrownFromTheirShelfFinishTheQuest) {
  const LandRun r = RunLevel5(
      "Level 5 Good", fs::path(TWOFOLD_TEST_FIXTURES) / "input/level5_good_crusher.json", 40.5, "crusher");
  ASSERT_TRUE(r.dump.is_object());
  bool stashOut = false;
  for (const json& o : r.dump["objects"])
    if (o.value("path", "") == "Crusher Stash") stashOut = o.value("activeSelf", false);
  EXPECT_TRUE(stashOut) << "the quest's stash of apples is out";
  int crushed = 0;
  for (const json& l : r.dump["log"]) {
    const std::string text = l["text"];
    if (text.rfind("Sly One ", 0) == 0 || text.rfind("Sly Two ", 0) == 0) ++crushed;
    EXPECT_EQ(l["level"], "message") << text;
  }
  EXPECT_EQ(crushed, 2) << "both thieves went into the crusher";
}

// A minute of random presses of every game key.
class Level5Random : public ::testing::TestWithParam<const char*> {};

TEST_P(Level5Random, AMinuteOfRandomInputLogsNoWarningOrError) {
  const std::string scene = GetParam();
  const json values = {{"Heart", {{"int", 3}}},
                       {"Language", {{"int", 13}}},
                       {"lang", {{"string", "en"}}},
                       {"config", {{"int", 1}}}};
  testsupport::ExpectAMinuteOfRandomKeysToLogOnlyMessages(scene, scene[8] == 'G' ? 51u : 52u,
                                                          {"D", "A", "Space", "Return", "F", "X", "E"},
                                                          values, "level5-random");
}

INSTANTIATE_TEST_SUITE_P(Keep, Level5Random, ::testing::Values("Level 5 Good", "Level 5 Evil"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(8);
                         });

}  // namespace
