// Plays the third land through the headless runner: a bot walks the hamlet from its first frame to the way
// out, once killing only zombies and enemies (and finding the pet in the house), once turning the sword on
// friendly creatures and villagers too; each run ends with its verdict stored and the variant of the next
// land that the meter picks asked for. Both variants survive a minute of random input without a warning or
// an error.
//
// No bot loses a heart on its way (each arrives with 3 and leaves with more): one heart is enough.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct LandRun {
  json dump;
  json prefs;
};

// Starts `scene` with a data folder holding what a player arriving from the second land has.
LandRun RunScene(const std::string& scene, const fs::path& input, int seconds, const std::string& tag) {
  const fs::path dir = fs::temp_directory_path() / ("twofold-level3-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  {
    std::ofstream p(dir / "data" / "preferences.json");
    p << R"({"values": {"Heart": {"int": 3}, "Apple": {"int": 4}, "Level01": {"int": 1}, "Level02": {"int": 1},)"
         R"( "Language": {"int": 13}, "lang": {"string": "en"}, "config": {"int": 1}}, "version": 1})";
  }
  const fs::path dump = dir / "dump.json";
  const std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --scene \"" + scene +
                          "\" --seconds " + std::to_string(seconds) + " --language en --data-dir \"" +
                          (dir / "data").string() + "\" --input \"" + input.string() + "\" --dump \"" +
                          dump.string() + "\"";
  LandRun r;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dump);
  r.dump = json::parse(in, nullptr, false);
  std::ifstream pin(dir / "data" / "preferences.json");
  r.prefs = json::parse(pin, nullptr, false);
  fs::remove_all(dir);
  return r;
}

const json* GameManagerOf(const json& dump) {
  for (const json& o : dump["objects"])
    if (o.value("name", "") == "Level")
      for (const json& c : o["components"])
        if (c.value("type", "") == "GameManager") return &c["fields"];
  return nullptr;
}

bool HasObject(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o.value("path", "") == path) return true;
  return false;
}

struct Path {
  const char* name;
  const char* scene;
  const char* script;
  int seconds;
  bool evil;  // friendly creatures and villagers killed on the way
  const char* next;
};

class Level3Run : public ::testing::TestWithParam<Path> {};

TEST_P(Level3Run, EndsWithItsVerdictStoredAndTheVariantTheMeterPicks) {
  const Path& p = GetParam();
  const LandRun r = RunScene(p.scene, fs::path(TWOFOLD_TEST_FIXTURES) / "input" / p.script, p.seconds, p.name);
  ASSERT_TRUE(r.dump.is_object());
  EXPECT_EQ(r.prefs.value("/values/Level03/int"_json_pointer, -1), p.evil ? 0 : 1) << r.prefs.dump();
  EXPECT_GE(r.prefs.value("/values/Heart/int"_json_pointer, 0), 3) << "the bot lost a heart on the way";
  const std::string next = p.next;
  bool loaded = false;
  for (const json& s : r.dump["sceneLoads"]) loaded = loaded || s == next;
  if (!loaded) {
    // Still in the land: the meter shows what the bot did, and the good paths found the pet.
    const json* gm = GameManagerOf(r.dump);
    ASSERT_TRUE(gm);
    const float good = (*gm)["GoodPercentage"].get<float>(), bad = (*gm)["BadPercentage"].get<float>();
    EXPECT_GT(good, 0) << "zombies and enemies were in the way";
    if (p.evil) EXPECT_GT(bad, good);
    else EXPECT_FLOAT_EQ(bad, 0);
    if (!p.evil) EXPECT_FALSE(HasObject(r.dump, "Pet Found")) << "the pet's find was never reached";
  }
  // The next land may not be built yet: then its load request is the one error, naming the variant.
  int requests = 0;
  for (const json& l : r.dump["log"]) {
    const std::string text = l["text"];
    if (text == "Scene \"" + next + "\" is not in the build list; not loaded") ++requests;
    else EXPECT_EQ(l["level"], "message") << text;
  }
  EXPECT_TRUE(loaded || requests == 1) << "no load of " << next;
  const std::string other = next.ends_with("Good") ? "Level 4 Evil" : "Level 4 Good";
  for (const json& s : r.dump["sceneLoads"]) EXPECT_NE(s, other);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Level3Run,
    ::testing::Values(Path{"good_good", "Level 3 Good", "level3_good_good.json", 72, false, "Level 4 Good"},
                      Path{"good_evil", "Level 3 Good", "level3_good_evil.json", 83, true, "Level 4 Evil"},
                      Path{"evil_good", "Level 3 Evil", "level3_evil_good.json", 76, false, "Level 4 Good"},
                      Path{"evil_evil", "Level 3 Evil", "level3_evil_evil.json", 92, true, "Level 4 Evil"}),
    [](const auto& info) { return std::string(info.param.name); });

// A minute of random presses of every game key, the house's E among them.
fs::path RandomInput(unsigned seed) {
  std::mt19937 rng(seed);
  const char* keys[] = {"D", "A", "Space", "Return", "F", "X", "E"};
  json events = json::array();
  for (double t = 0.2; t < 60; t += 0.05 + (rng() % 30) / 100.0) {
    const char* key = keys[rng() % 7];
    const double hold = 0.05 + (rng() % 120) / 100.0;
    events.push_back({{"t", t}, {"key", key}, {"down", true}});
    events.push_back({{"t", t + hold}, {"key", key}, {"down", false}});
  }
  std::sort(events.begin(), events.end(), [](const json& a, const json& b) { return a["t"] < b["t"]; });
  const fs::path p = fs::temp_directory_path() / ("twofold-level3-random-" + std::to_string(seed) + "-" +
                                                  std::to_string(::getpid()) + ".json");
  std::ofstream(p) << events.dump();
  return p;
}

TEST(Level3Random, BothVariantsTakeAMinuteOfRandomInputCleanly) {
  for (const char* scene : {"Level 3 Good", "Level 3 Evil"}) {
    const bool good = std::string(scene).ends_with("Good");
    const fs::path input = RandomInput(good ? 31u : 32u);
    const LandRun r = RunScene(scene, input, 60, good ? "rg" : "re");
    fs::remove(input);
    ASSERT_TRUE(r.dump.is_object()) << scene;
    ASSERT_FALSE(r.dump["sceneLoads"].empty());
    EXPECT_EQ(r.dump["sceneLoads"][0], scene);
    for (const json& l : r.dump["log"]) EXPECT_EQ(l["level"], "message") << scene << ": " << l["text"];
  }
}

}  // namespace
