// A bot plays Level 1 through the headless runner from its first frame to the load of Level 2: once
// with the sword on enemies only, once on friendly creatures too. The meter picks the variant and the
// verdict is stored. A 60 s run with random keys must log nothing worse than a message.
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

struct Played {
  json dump;
  json prefs;
};

Played Play(const std::string& tag, const std::string& input, double seconds) {
  const fs::path dir =
      fs::temp_directory_path() / ("twofold-level1-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string cmd = std::string("\"") + TWOFOLD_BINARY +
                          "\" --headless --quiet --scene \"Level 1\" --seconds " + std::to_string(seconds) +
                          " --language en --data-dir \"" + (dir / "data").string() + "\" --input \"" + input +
                          "\" --dump \"" + (dir / "dump.json").string() + "\"";
  Played run;
  if (std::system(cmd.c_str()) != 0) {
    ADD_FAILURE() << cmd;
    return run;
  }
  std::ifstream d(dir / "dump.json");
  run.dump = json::parse(d);
  std::ifstream p(dir / "data" / "preferences.json");
  if (p) run.prefs = json::parse(p);
  fs::remove_all(dir);
  return run;
}

const json* Fields(const json& dump, const std::string& object, const std::string& type) {
  for (const json& o : dump["objects"])
    if (o.value("name", "") == object)
      for (const json& c : o["components"])
        if (c.value("type", "") == type) return &c["fields"];
  return nullptr;
}

struct Path {
  const char* name;
  const char* script;
  double seconds;
  float good, bad;
  const char* next;
  int verdict;
};

class Level1Run : public ::testing::TestWithParam<Path> {};

TEST_P(Level1Run, EndsInTheVariantTheMeterPicks) {
  const Path& p = GetParam();
  Played run = Play(p.name, std::string(TWOFOLD_TEST_FIXTURES) + "/input/" + p.script, p.seconds);
  ASSERT_FALSE(run.dump.is_null());
  EXPECT_EQ(run.prefs["values"]["Level01"]["int"], p.verdict);

  // The next land may not be built yet: then the request for it is the one error of the run.
  const std::string next = p.next;
  bool loaded = false, requested = false;
  for (const json& s : run.dump["sceneLoads"]) loaded = loaded || s == next;
  if (loaded) {
    // The dump then shows the next land's own manager; the verdict above carries the meter's outcome.
    EXPECT_EQ(run.prefs["values"]["SavedLevel"]["string"], next);
  } else {
    const json* gm = Fields(run.dump, "Level", "GameManager");
    ASSERT_TRUE(gm);
    EXPECT_FLOAT_EQ((*gm)["GoodPercentage"].get<float>(), p.good);
    EXPECT_FLOAT_EQ((*gm)["BadPercentage"].get<float>(), p.bad);
    EXPECT_EQ(run.prefs["values"]["SavedLevel"]["string"], "Level 1");
  }
  for (const json& l : run.dump["log"]) {
    const std::string text = l["text"];
    if (text == "Scene \"" + next + "\" is not in the build list; not loaded") {
      requested = true;
      continue;
    }
    EXPECT_EQ(l["level"], "message") << text;
  }
  EXPECT_TRUE(loaded || requested) << "no load of " << next;
  const std::string other = next.ends_with("Good") ? "Level 2 Evil" : "Level 2 Good";
  for (const json& s : run.dump["sceneLoads"]) EXPECT_NE(s, other);
}

INSTANTIATE_TEST_SUITE_P(Paths, Level1Run,
                         ::testing::Values(Path{"good", "level1_good.json", 52, 30, 0, "Level 2 Good", 1},
                                           Path{"evil", "level1_evil.json", 62, 30, 40, "Level 2 Evil", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Level1Random, SixtySecondsOfRandomKeysLogNoWarning) {
  std::mt19937 rng(20261224);
  const char* keys[] = {"A", "D", "Space", "Return", "F", "X", "E"};
  json script = json::array();
  for (double t = 0.2; t < 60; t += 0.05 + (rng() % 100) / 200.0) {
    const char* key = keys[rng() % 7];
    const double hold = 0.05 + (rng() % 100) / 100.0;
    script.push_back({{"t", t}, {"key", key}, {"down", true}});
    script.push_back({{"t", t + hold}, {"key", key}, {"down", false}});
  }
  std::sort(script.begin(), script.end(), [](const json& a, const json& b) { return a["t"] < b["t"]; });
  const fs::path input =
      fs::temp_directory_path() / ("twofold-level1-random-" + std::to_string(::getpid()) + ".json");
  std::ofstream(input) << script.dump();
  Played run = Play("random", input.string(), 60);
  fs::remove(input);
  ASSERT_FALSE(run.dump.is_null());
  for (const json& l : run.dump["log"]) {
    const std::string text = l["text"];
    // Reaching the way out by chance asks for the next land, which may not be built yet.
    if (text.starts_with("Scene \"Level 2 ")) continue;
    EXPECT_EQ(l["level"], "message") << text;
  }
}

}  // namespace
