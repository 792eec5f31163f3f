// Plays the fourth land through the headless runner, each variant on each path, from its first frame
// to the way out: the recorded bot scripts (tests/fixtures/input/level4_*.json, made by
// Level4BotRecorder.cpp) must end with the verdict stored and the next land's variant asked for,
// with nothing worse than a message in the log. In the day swamp the slime boss must be beaten on
// the way; the good paths climb to the pet, but for one by day that walks past it (as a player
// heading for the good ending with fewer than three pets might).
//
// Hearts: the runs start with 3 and 9 apples, as a player arriving from the third land might; none
// of them loses a heart, so a single one would do.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/LandRun.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace level4_run {

struct Path {
  const char* name;
  const char* scene;
  const char* script;
  double seconds;
  bool evilVerdict;
  bool fetchesPet;
};

void PrintTo(const Path& p, std::ostream* os) {
  *os << p.scene << " by " << p.script;
}

struct Played {
  json dump;
  json prefs;
};

Played Play(const Path& p, double seconds) {
  const fs::path dir = fs::temp_directory_path() /
                       ("twofold-level4-" + std::string(p.name) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "preferences.json")
      << R"({"values": {"Heart": {"int": 3}, "Apple": {"int": 9}, "Level01": {"int": 1}, "Level02": {"int": 1},)"
         R"( "Level03": {"int": 1}}, "version": 1})";
  const std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --scene \"" + p.scene +
                          "\" --seconds " + std::to_string(seconds) + " --language en --data-dir \"" +
                          (dir / "data").string() + "\" --input \"" + TWOFOLD_TEST_FIXTURES + "/input/" +
                          p.script + "\" --dump \"" + (dir / "dump.json").string() + "\"";
  Played run;
  if (std::system(cmd.c_str()) != 0) {
    ADD_FAILURE() << cmd;
    return run;
  }
  std::ifstream d(dir / "dump.json");
  run.dump = json::parse(d, nullptr, false);
  std::ifstream in(dir / "data" / "preferences.json");
  run.prefs = json::parse(in, nullptr, false);
  fs::remove_all(dir);
  return run;
}

const json* Object(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o.value("path", "") == path) return &o;
  return nullptr;
}

const json* Fields(const json& dump, const std::string& object, const std::string& type) {
  for (const json& o : dump["objects"])
    if (o.value("name", "") == object)
      for (const json& c : o["components"])
        if (c.value("type", "") == type) return &c["fields"];
  return nullptr;
}

class Level4Run : public ::testing::TestWithParam<Path> {};

// The whole run, into the next land: the verdict stored, the right variant asked for, a clean log.
TEST_P(Level4Run, EndsWithTheVerdictStoredAndTheNextVariantAskedFor) {
  const Path& p = GetParam();
  const Played run = Play(p, p.seconds);
  ASSERT_TRUE(run.dump.is_object());
  ASSERT_TRUE(run.prefs.is_object());
  EXPECT_EQ(run.prefs.value("/values/Level04/int"_json_pointer, -1), p.evilVerdict ? 0 : 1)
      << run.prefs.dump();

  const std::string next = p.evilVerdict ? "Level 5 Evil" : "Level 5 Good";
  const std::string other = p.evilVerdict ? "Level 5 Good" : "Level 5 Evil";
  bool loaded = false;
  for (const json& s : run.dump["sceneLoads"]) {
    loaded = loaded || s == next;
    EXPECT_NE(s, other);
  }
  // The next land is built at the same time and may be missing: then asking for it is the one error.
  int asked = 0;
  for (const json& l : run.dump["log"]) {
    const std::string text = l["text"];
    if (text == "Scene \"" + next + "\" is not in the build list; not loaded") {
      ++asked;
    } else {
      EXPECT_EQ(l["level"], "message") << text;
    }
  }
  EXPECT_TRUE(loaded || asked == 1) << "no request for " << next;
}

// The same run stopped just before the next land comes: what the land itself shows at its end.
TEST_P(Level4Run, OnTheWayTheMeterTheBossAndThePetComeOutAsThePathMeans) {
  const Path& p = GetParam();
  const Played run = Play(p, p.seconds - 3);
  ASSERT_TRUE(run.dump.is_object());
  ASSERT_EQ(run.dump["scene"], p.scene) << "still in the land";
  EXPECT_EQ(run.prefs.value("/values/Level04/int"_json_pointer, -1), p.evilVerdict ? 0 : 1)
      << "stored as the closing lines began";
  const json* gm = Fields(run.dump, "Level", "GameManager");
  ASSERT_TRUE(gm);
  const float good = (*gm)["GoodPercentage"], bad = (*gm)["BadPercentage"];
  EXPECT_GT(good, 0) << "enemies fall on every path";
  if (p.evilVerdict) {
    EXPECT_GT(bad, good);
  } else {
    EXPECT_FLOAT_EQ(bad, 0) << "the good paths spare every friendly creature";
  }
  EXPECT_GE((*gm)["Heart"].get<int>(), 3) << "no heart lost on the way (apples may add some)";
  EXPECT_EQ(Object(run.dump, "Pet Found") == nullptr, p.fetchesPet)
      << "the pet's find is used up when reached";
  if (std::string(p.scene) == "Level 4 Good") {
    EXPECT_EQ(Object(run.dump, "Slime Boss Arena/Slime Boss"), nullptr) << "the boss burst on the way";
    const json* door = Object(run.dump, "Slime Boss Arena/Exit Door");
    ASSERT_TRUE(door);
    EXPECT_FALSE((*door)["activeSelf"].get<bool>());
  } else {
    EXPECT_EQ(Object(run.dump, "Hollow Button"), nullptr) << "the hollow's gate was opened from its ledge";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Level4Run,
    ::testing::Values(Path{"good_good", "Level 4 Good", "level4_good_good.json", 81, false, true},
                      Path{"good_nopet", "Level 4 Good", "level4_good_good_nopet.json", 57, false, false},
                      Path{"good_evil", "Level 4 Good", "level4_good_evil.json", 63, true, false},
                      Path{"evil_good", "Level 4 Evil", "level4_evil_good.json", 60, false, true},
                      Path{"evil_evil", "Level 4 Evil", "level4_evil_evil.json", 51, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A minute of random presses of every game key: nothing worse than a message in either variant.
class Level4Random : public ::testing::TestWithParam<const char*> {};

TEST_P(Level4Random, AMinuteOfRandomInputLogsNoWarningOrError) {
  const std::string scene = GetParam();
  const json values = {{"Heart", {{"int", 3}}},
                       {"Apple", {{"int", 9}}},
                       {"Level01", {{"int", 1}}},
                       {"Level02", {{"int", 1}}},
                       {"Level03", {{"int", 1}}}};
  testsupport::ExpectAMinuteOfRandomKeysToLogOnlyMessages(scene, scene == "Level 4 Good" ? 41u : 42u,
                                                          {"D", "A", "Space", "Return", "F", "X", "E"},
                                                          values, "level4-random");
}

INSTANTIATE_TEST_SUITE_P(Swamp, Level4Random, ::testing::Values("Level 4 Good", "Level 4 Evil"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(8);
                         });

}  // namespace level4_run
