// Plays the third land through the headless runner: a bot walks the hamlet from its first frame to the way
// out, once killing only zombies and enemies (and finding the pet in the house, or by day also once leaving
// it there), once turning the sword on friendly creatures and villagers too; each run ends with its verdict
// stored and the variant of the next land that the meter picks asked for. Both variants survive a minute of
// random input without a warning or an error.
//
// No bot loses a heart on its way (each arrives with 3 and leaves with more): one heart is enough.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/LandRun.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// What a player arriving from the second land has: a few hearts and apples, both verdicts.
testsupport::LandRun RunLevel3(const std::string& scene, const fs::path& input, double seconds,
                               const std::string& tag) {
  const json values = {{"Heart", {{"int", 3}}},   {"Apple", {{"int", 4}}},     {"Level01", {{"int", 1}}},
                       {"Level02", {{"int", 1}}}, {"Language", {{"int", 13}}}, {"lang", {{"string", "en"}}},
                       {"config", {{"int", 1}}}};
  return testsupport::RunLand(scene, input, seconds, values, "level3-" + tag);
}

bool Level3HasObject(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o.value("path", "") == path) return true;
  return false;
}

struct HamletPath {
  const char* name;
  const char* scene;
  const char* script;
  double seconds;
  bool evil;  // friendly creatures and villagers killed on the way
  const char* next;
  bool findsPet = true;  // through the house's room to its pet (false: in by the door and out again)
};

void PrintTo(const HamletPath& p, std::ostream* os) {
  *os << p.scene << " by " << p.script;
}

class Level3Run : public ::testing::TestWithParam<HamletPath> {};

TEST_P(Level3Run, EndsWithItsVerdictStoredAndTheVariantTheMeterPicks) {
  const HamletPath& p = GetParam();
  const testsupport::LandRun r =
      RunLevel3(p.scene, fs::path(TWOFOLD_TEST_FIXTURES) / "input" / p.script, p.seconds, p.name);
  ASSERT_TRUE(r.dump.is_object());
  EXPECT_EQ(r.prefs.value("/values/Level03/int"_json_pointer, -1), p.evil ? 0 : 1) << r.prefs.dump();
  EXPECT_GE(r.prefs.value("/values/Heart/int"_json_pointer, 0), 3) << "the bot lost a heart on the way";
  const std::string next = p.next;
  bool loaded = false;
  for (const json& s : r.dump["sceneLoads"]) loaded = loaded || s == next;
  if (!loaded) {
    // Still in the land: the meter shows what the bot did, and the good paths found the pet.
    const json* gm = testsupport::GameManagerOf(r.dump);
    ASSERT_TRUE(gm);
    const float good = (*gm)["GoodPercentage"].get<float>(), bad = (*gm)["BadPercentage"].get<float>();
    EXPECT_GT(good, 0) << "zombies and enemies were in the way";
    if (p.evil) {
      EXPECT_GT(bad, good);
    } else {
      EXPECT_FLOAT_EQ(bad, 0);
      EXPECT_NE(Level3HasObject(r.dump, "Pet Found"), p.findsPet) << "the pet's find is used up once reached";
    }
  }
  // The next land may not be built yet: then its load request is the one error, naming the variant.
  int requests = 0, pets = 0;
  for (const json& l : r.dump["log"]) {
    const std::string text = l["text"];
    if (text == "Scene \"" + next + "\" is not in the build list; not loaded")
      ++requests;
    else
      EXPECT_EQ(l["level"], "message") << text;
    if (text == "1") ++pets;  // the pet counter's report
  }
  EXPECT_EQ(pets, p.findsPet ? 1 : 0) << "pets found";
  EXPECT_TRUE(loaded || requests == 1) << "no load of " << next;
  const std::string other = next.ends_with("Good") ? "Level 4 Evil" : "Level 4 Good";
  for (const json& s : r.dump["sceneLoads"]) EXPECT_NE(s, other);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Level3Run,
    ::testing::Values(
        HamletPath{"good_good", "Level 3 Good", "level3_good_good.json", 72, false, "Level 4 Good"},
        HamletPath{"good_nopet", "Level 3 Good", "level3_good_good_nopet.json", 72, false, "Level 4 Good",
                   false},
        HamletPath{"good_evil", "Level 3 Good", "level3_good_evil.json", 83, true, "Level 4 Evil"},
        HamletPath{"evil_good", "Level 3 Evil", "level3_evil_good.json", 76, false, "Level 4 Good"},
        HamletPath{"evil_evil", "Level 3 Evil", "level3_evil_evil.json", 92, true, "Level 4 Evil"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Level3Random, BothVariantsTakeAMinuteOfRandomInputCleanly) {
  for (const char* scene : {"Level 3 Good", "Level 3 Evil"}) {
    const bool good = std::string(scene).ends_with("Good");
    // Every game key, the house's E among them.
    const fs::path input = testsupport::RandomKeyScript(
        good ? 31u : 32u, {"D", "A", "Space", "Return", "F", "X", "E"}, "level3-random");
    const testsupport::LandRun r = RunLevel3(scene, input, 60, good ? "rg" : "re");
    fs::remove(input);
    ASSERT_TRUE(r.dump.is_object()) << scene;
    ASSERT_FALSE(r.dump["sceneLoads"].empty());
    EXPECT_EQ(r.dump["sceneLoads"][0], scene);
    for (const json& l : r.dump["log"]) EXPECT_EQ(l["level"], "message") << scene << ": " << l["text"];
  }
}

}  // namespace
