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

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct LandRun {
  json dump;
  json prefs;
};

// Starts `scene` with a data folder that holds `prefs` (hearts and language as a returning player
// would have them) and returns the dump and the stored preferences.
LandRun RunScene(const std::string& scene, const fs::path& input, int seconds, const std::string& tag) {
  const fs::path dir = fs::temp_directory_path() / ("twofold-level2-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  {
    // Enough hearts that a blind bot, which loses a few to gunners and frogs, still reaches the end.
    std::ofstream p(dir / "data" / "preferences.json");
    p << R"({"values": {"Heart": {"int": 60}, "Language": {"int": 13}, "lang": {"string": "en"},)"
         R"( "config": {"int": 1}}, "version": 1})";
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

TEST(Level2Run, TheGoodPathThroughTheDayForestAsksForTheGoodNextLand) {
  const LandRun r = RunScene("Level 2 Good", fs::path(TWOFOLD_TEST_FIXTURES) / "input/level2_good_path.json", 58, "good");
  ASSERT_TRUE(r.dump.is_object());
  EXPECT_EQ(r.prefs.value("/values/Level02/int"_json_pointer, 0), 1) << r.prefs.dump();
  bool loaded = false;
  for (const json& s : r.dump["sceneLoads"]) {
    loaded = loaded || s == "Level 3 Good";
    EXPECT_NE(s, "Level 3 Evil");
  }
  if (loaded) {
    // The dump then shows the next land's own manager; the verdict above carries the meter's outcome.
    EXPECT_EQ(r.prefs.value("/values/SavedLevel/string"_json_pointer, ""), "Level 3 Good");
  } else {
    const json* gm = GameManagerOf(r.dump);
    ASSERT_TRUE(gm);
    EXPECT_GT((*gm)["GoodPercentage"].get<float>(), 0) << "the bot killed enemies on its way";
    EXPECT_FLOAT_EQ((*gm)["BadPercentage"].get<float>(), 0) << "and no friendly creature";
  }
  // Where the next land is not built yet, its load request is the one error, naming the good variant.
  int requests = 0;
  for (const json& l : r.dump["log"]) {
    const std::string text = l["text"];
    if (text == "Scene \"Level 3 Good\" is not in the build list; not loaded") ++requests;
    else EXPECT_EQ(l["level"], "message") << text;
  }
  EXPECT_TRUE(loaded || requests == 1);
}

// A minute of random presses of every game key and random stick values.
fs::path RandomInput(unsigned seed) {
  std::mt19937 rng(seed);
  const char* keys[] = {"D", "A", "Space", "Return", "F", "X"};
  json events = json::array();
  for (double t = 0.2; t < 60; t += 0.05 + (rng() % 30) / 100.0) {
    const char* key = keys[rng() % 6];
    const double hold = 0.05 + (rng() % 120) / 100.0;
    events.push_back({{"t", t}, {"key", key}, {"down", true}});
    events.push_back({{"t", t + hold}, {"key", key}, {"down", false}});
  }
  std::sort(events.begin(), events.end(), [](const json& a, const json& b) { return a["t"] < b["t"]; });
  const fs::path p = fs::temp_directory_path() / ("twofold-level2-random-" + std::to_string(seed) + "-" +
                                                  std::to_string(::getpid()) + ".json");
  std::ofstream(p) << events.dump();
  return p;
}

TEST(Level2Run, BothVariantsTakeAMinuteOfRandomInputCleanly) {
  for (const char* scene : {"Level 2 Good", "Level 2 Evil"}) {
    const fs::path input = RandomInput(scene[8] == 'G' ? 11u : 12u);
    const LandRun r = RunScene(scene, input, 60, scene[8] == 'G' ? "rg" : "re");
    fs::remove(input);
    ASSERT_TRUE(r.dump.is_object()) << scene;
    ASSERT_FALSE(r.dump["sceneLoads"].empty());
    EXPECT_EQ(r.dump["sceneLoads"][0], scene);
    for (const json& l : r.dump["log"]) EXPECT_EQ(l["level"], "message") << scene << ": " << l["text"];
  }
}

}  // namespace
