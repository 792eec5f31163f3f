// Plays the sixth land through the headless runner: a bot walks the high pass from its first frame to
// the load of an ending. Each run starts from a data folder as a player arriving there has it (the
// verdicts of lands 1 to 5, the hearts) and with the pets found on the way; the verdicts choose the side
// of the scripted scene, not the variant played, and the side and the pets choose the ending. Both
// variants also take a minute of random input cleanly.
//
// Hearts: the runs start with 60 and lose none; one heart is all a run needs.
// Scripts: tests/fixtures/input/make_level6_bots.py.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/LandRun.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const char* const kEndings[] = {"Good Ending", "Animal Lover Ending", "Bad Ending"};

struct SixthLandArrival {
  std::vector<int> goodLevels;  // lands 1 to 5 finished good
  int pets;
};

using testsupport::LandRun;

LandRun RunLevel6(const std::string& scene, const fs::path& input, int seconds,
                  const SixthLandArrival& arrival, const std::string& tag) {
  json values = {{"Heart", {{"int", 60}}},
                 {"Language", {{"int", 13}}},
                 {"lang", {{"string", "en"}}},
                 {"config", {{"int", 1}}}};
  // Only the good verdicts are written: an evil or unfinished land reads as 0.
  for (int level : arrival.goodLevels) values["Level0" + std::to_string(level)] = {{"int", 1}};
  return testsupport::RunLand(scene, input, seconds, values, "level6-" + tag,
                              " --pets " + std::to_string(arrival.pets));
}

struct SixthLandPath {
  const char* name;
  const char* scene;
  const char* script;
  SixthLandArrival arrival;
  int seconds;
  const char* ending;
  const char* sideLog;  // what the scripted scene logs for the side it takes
};

class Level6Run : public ::testing::TestWithParam<SixthLandPath> {};

TEST_P(Level6Run, ReachesTheEndingTheSideAndThePetsChoose) {
  const SixthLandPath& p = GetParam();
  const LandRun r =
      RunLevel6(p.scene, fs::path(TWOFOLD_TEST_FIXTURES) / "input" / p.script, p.seconds, p.arrival, p.name);
  ASSERT_TRUE(r.dump.is_object());
  ASSERT_FALSE(r.dump["sceneLoads"].empty());
  EXPECT_EQ(r.dump["sceneLoads"].front(), p.scene);
  EXPECT_EQ(r.dump["sceneLoads"].back(), p.ending) << r.dump["sceneLoads"].dump();
  for (const char* other : kEndings) {
    if (std::string(other) == p.ending) continue;
    for (const json& s : r.dump["sceneLoads"]) EXPECT_NE(s, other);
  }

  bool sideLogged = false;
  for (const json& l : r.dump["log"]) {
    const std::string text = l["text"];
    sideLogged = sideLogged || text == p.sideLog;
    EXPECT_EQ(l["level"], "message") << text;
  }
  EXPECT_TRUE(sideLogged) << p.sideLog;
  // No verdict is stored for this land; the earlier ones stay as they were and the land was saved.
  for (int level = 1; level <= 5; ++level) {
    const bool good = std::find(p.arrival.goodLevels.begin(), p.arrival.goodLevels.end(), level) !=
                      p.arrival.goodLevels.end();
    const json::json_pointer verdict("/values/Level0" + std::to_string(level) + "/int");
    EXPECT_EQ(r.prefs.value(verdict, 0), good ? 1 : 0) << level;
  }
  EXPECT_FALSE(r.prefs["values"].contains("Level06"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Level6Run,
    ::testing::Values(
        // All five lands good and two pets on the way: the good side, the pet on the pass makes three.
        SixthLandPath{"good_good",
                      "Level 6 Good",
                      "level6_good_good.json",
                      {{1, 2, 3, 4, 5}, 2},
                      66,
                      "Animal Lover Ending",
                      "Güzel son"},
        // The fifth land good but only two in all: the evil side in the day's variant; pets do not help.
        SixthLandPath{
            "good_evil", "Level 6 Good", "level6_good_evil.json", {{1, 5}, 3}, 79, "Bad Ending", "Kötü son"},
        // Three lands good, the fifth evil: the good side at night; the pet on the pass makes two.
        SixthLandPath{"evil_good",
                      "Level 6 Evil",
                      "level6_evil_good.json",
                      {{1, 2, 3}, 1},
                      66,
                      "Good Ending",
                      "Güzel son"},
        // A fresh data folder, no verdict stored: the evil side.
        SixthLandPath{
            "evil_evil", "Level 6 Evil", "level6_evil_evil.json", {{}, 0}, 79, "Bad Ending", "Kötü son"}),
    [](const auto& info) { return std::string(info.param.name); });

// While the double is shown the hero waits offstage at the fixed point (137, 20), which lies on the floor
// of the pass's sealed hollow: standing there, not falling, and not hurt.
TEST(Level6Offstage, TheHeroStandsInTheSealedHollowWhileTheDoubleIsShown) {
  const LandRun r = RunLevel6("Level 6 Evil", fs::path(TWOFOLD_TEST_FIXTURES) / "input/level6_evil_evil.json",
                              19, {{}, 0}, "offstage");
  ASSERT_TRUE(r.dump.is_object());
  bool hero = false, doubleShown = false;
  for (const json& o : r.dump["objects"]) {
    const std::string path = o["path"];
    if (path == "level6_evil/Things/Player") {
      hero = true;
      EXPECT_NEAR(o["position"][0].get<double>(), 137, 1e-3);
      EXPECT_NEAR(o["position"][1].get<double>(), 20, 0.05);
    }
    if (path == "Double") doubleShown = o["activeInScene"];
    if (o["name"] == "Level")
      for (const json& c : o["components"])
        if (c["type"] == "GameManager") {
          EXPECT_EQ(c["fields"]["Heart"], 60);
        }
  }
  EXPECT_TRUE(hero);
  EXPECT_TRUE(doubleShown);
}

// A minute of random presses of every game key: no warning and no error in either variant, on either
// side of the scripted scene.
TEST(Level6Random, BothVariantsTakeAMinuteOfRandomInputCleanly) {
  struct Case {
    const char* scene;
    SixthLandArrival arrival;
    unsigned seed;
  };
  for (const Case& c :
       {Case{"Level 6 Good", {{1, 2, 3, 4, 5}, 0}, 61u}, Case{"Level 6 Evil", {{}, 0}, 62u}}) {
    std::mt19937 rng(c.seed);
    const char* keys[] = {"D", "A", "Space", "Return", "F", "X"};
    json events = json::array();
    for (double t = 0.2; t < 60; t += 0.05 + (rng() % 30) / 100.0) {
      // Mostly to the right, so that the hero reaches the scripted scene and crosses what it brings.
      const char* key = rng() % 3 == 0 ? "D" : keys[rng() % 6];
      const double hold = 0.05 + (rng() % 120) / 100.0;
      events.push_back({{"t", t}, {"key", key}, {"down", true}});
      events.push_back({{"t", t + hold}, {"key", key}, {"down", false}});
    }
    std::sort(events.begin(), events.end(), [](const json& a, const json& b) { return a["t"] < b["t"]; });
    const fs::path input = fs::temp_directory_path() / ("twofold-level6-random-" + std::to_string(c.seed) +
                                                        "-" + std::to_string(::getpid()) + ".json");
    std::ofstream(input) << events.dump();
    const LandRun r = RunLevel6(c.scene, input, 60, c.arrival, "random" + std::to_string(c.seed));
    fs::remove(input);
    ASSERT_TRUE(r.dump.is_object()) << c.scene;
    EXPECT_EQ(r.dump["sceneLoads"].front(), c.scene);
    for (const json& l : r.dump["log"]) EXPECT_EQ(l["level"], "message") << c.scene << ": " << l["text"];
  }
}

}  // namespace
