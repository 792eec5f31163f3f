// Plays the third land through the headless runner: a bot walks the hamlet by day from its first frame to
// the way out, killing only zombies and enemies and finding the pet in the house, and must end with the
// good verdict stored and the good variant of the next land asked for. Both variants survive a minute of
// random input without a warning or an error.
//
// The bot never loses a heart on its way (it arrives with 3 and leaves with more): one heart is enough.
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

TEST(Level3Run, TheGoodPathThroughTheHamletByDayAsksForTheGoodNextLand) {
  const LandRun r =
      RunScene("Level 3 Good", fs::path(TWOFOLD_TEST_FIXTURES) / "input/level3_good_good.json", 72, "gg");
  ASSERT_TRUE(r.dump.is_object());
  EXPECT_EQ(r.prefs.value("/values/Level03/int"_json_pointer, -1), 1) << r.prefs.dump();
  EXPECT_GE(r.prefs.value("/values/Heart/int"_json_pointer, 0), 3) << "the bot lost a heart on the way";
  bool loaded = false;
  for (const json& s : r.dump["sceneLoads"]) loaded = loaded || s == "Level 4 Good";
  if (!loaded) {
    // Still in the land: the meter shows only enemies killed, and the pet was found in the house.
    const json* gm = GameManagerOf(r.dump);
    ASSERT_TRUE(gm);
    EXPECT_GT((*gm)["GoodPercentage"].get<float>(), 0);
    EXPECT_FLOAT_EQ((*gm)["BadPercentage"].get<float>(), 0);
    EXPECT_FALSE(HasObject(r.dump, "Pet Found")) << "the pet's find was never reached";
    EXPECT_FALSE(HasObject(r.dump, "level3_good/Things/Zombie 4")) << "the last zombie still stands";
  }
  // The next land may not be built yet: then its load request is the one error, naming the good variant.
  int requests = 0;
  for (const json& l : r.dump["log"]) {
    const std::string text = l["text"];
    if (text == "Scene \"Level 4 Good\" is not in the build list; not loaded") ++requests;
    else EXPECT_EQ(l["level"], "message") << text;
  }
  EXPECT_TRUE(loaded || requests == 1);
  for (const json& s : r.dump["sceneLoads"]) EXPECT_NE(s, "Level 4 Evil");
}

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

TEST(Level3Run, BothVariantsTakeAMinuteOfRandomInputCleanly) {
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
