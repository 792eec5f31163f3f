// The whole journey in one sitting, headless, from a fresh data folder: the main menu's new game, the
// tutorial, land after land with each land's own bot script, an ending and its outro, and back at the
// main menu with that ending lit. One runner run follows a playlist (one step per scene), so what
// lives only in memory for the run (the pets found) goes along as it does for a player.
//
// Lands are built side by side; while one is missing from the build list, the run must go exactly as
// far as the lands that exist and stop at the request for the first missing one.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using json = nlohmann::json;
namespace fs = std::filesystem;

// Named: the e2e tests are built as one unit, where file-local helpers would meet.
namespace whole_game {

struct Step {
  std::string scene;
  std::string script;  // under tests/fixtures/input; empty: no input
  double seconds;      // the most the step may take: the bot's time and some ten seconds
  int verdict = -1;    // the land's stored verdict once it is left (1 good, 0 evil); -1: none to check
};

std::set<std::string> BuildList() {
  std::ifstream in(std::string(TWOFOLD_CONTENT_DIR) + "/scenes/build.json");
  std::set<std::string> names;
  for (const json& e : json::parse(in)) names.insert(e["name"].get<std::string>());
  return names;
}

std::string VerdictKey(const std::string& land) {
  return "Level0" + land.substr(6, 1);
}

// The lands' first steps, shared by every path: new game, the tutorial, the meadow and the day forest.
std::vector<Step> Start() {
  return {{"Main Menu", "new_game", 3},
          {"Tutorial", "tutorial_run.json", 60},
          {"Level 1", "level1_good.json", 60, 1},
          {"Level 2 Good", "level2_good_path.json", 62, 1}};
}

// The end: the final level, its outro, and the menu it returns to.
std::vector<Step> Finish(const std::string& ending, const std::string& outro) {
  return {{ending, "final_level_run.json", 45}, {outro, "", 25}, {"Main Menu", "", 1}};
}

struct Path {
  const char* name;
  std::vector<Step> steps;
  std::set<std::string> lit;  // the ending entries of the menu lit at the end
  int minPets, maxPets;       // pets found by the end, at least and at most
  std::string closingLine;    // the final level's last line, as it is left for the outro
  int petsBesideHero;         // pets sitting by the hero then, at least (0: none at all)
};

std::vector<Step> Concat(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Path> Paths() {
  // Good all the way: verdicts 1, 1, 1, 1, 1; the good side of the sixth land. Every good bot finds its
  // land's pet, the second's and the sixth's among them, so the third, fourth and fifth lands are
  // crossed by bots that walk past theirs: two pets, fewer than three.
  std::vector<Step> good = Concat(Start(), {{"Level 3 Good", "level3_good_good_nopet.json", 80, 1},
                                            {"Level 4 Good", "level4_good_good_nopet.json", 65, 1},
                                            {"Level 5 Good", "level5_good_good_nopet.json", 70, 1},
                                            {"Level 6 Good", "level6_good_good.json", 75}});
  // Two good lands, then friendly creatures killed in the third: 1, 1, 0, 0, 0 sum to 2, the evil side.
  std::vector<Step> evil = Concat(Start(), {{"Level 3 Good", "level3_good_evil.json", 92, 0},
                                            {"Level 4 Evil", "level4_evil_evil.json", 60, 0},
                                            {"Level 5 Evil", "level5_evil_evil.json", 87, 0},
                                            {"Level 6 Evil", "level6_evil_evil.json", 86}});
  // The good path, each land's pet carried off: three or more pets.
  std::vector<Step> animal = Concat(Start(), {{"Level 3 Good", "level3_good_good.json", 80, 1},
                                              {"Level 4 Good", "level4_good_good.json", 89, 1},
                                              {"Level 5 Good", "level5_good_good.json", 79, 1},
                                              {"Level 6 Good", "level6_good_good.json", 73}});
  // The evil side ends badly whatever was found on the way.
  constexpr int kAny = 1 << 10;
  return {{"GoodEnding",
           Concat(good, Finish("Good Ending", "Good Outro")),
           {"Good"},
           0,
           2,
           "npc_smiley_05_good_death",
           0},
          {"BadEnding",
           Concat(evil, Finish("Bad Ending", "Bad Outro")),
           {"Bad"},
           0,
           kAny,
           "npc_smiley_05_bad_death",
           0},
          {"AnimalLoverEnding",
           Concat(animal, Finish("Animal Lover Ending", "Good Outro")),
           {"Good", "Animal"},
           3,
           kAny,
           "npc_smiley_05_animal_death",
           3}};
}

// The path's name in test listings (CTest shows the parameter).
void PrintTo(const Path& p, std::ostream* os) {
  *os << p.name;
}

struct GameRun {
  json dump;
  std::vector<json> stepDumps;
};

GameRun Play(const Path& path, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "new_game.json") << R"([{"t": 0.5, "click": "Canvas/Buttons/New Game Button"}])";
  json playlist = json::array();
  for (size_t i = 0; i < path.steps.size(); ++i) {
    const Step& s = path.steps[i];
    json step = {{"scene", s.scene}, {"seconds", s.seconds}, {"dump", "step" + std::to_string(i) + ".json"}};
    if (s.script == "new_game")
      step["input"] = (dir / "new_game.json").string();
    else if (!s.script.empty() && fs::exists(std::string(TWOFOLD_TEST_FIXTURES) + "/input/" + s.script))
      step["input"] = std::string(TWOFOLD_TEST_FIXTURES) + "/input/" + s.script;
    playlist.push_back(step);
  }
  std::ofstream(dir / "playlist.json") << playlist.dump(1);
  const std::string cmd = std::string("\"") + TWOFOLD_BINARY +
                          "\" --headless --quiet --language en --data-dir \"" + (dir / "data").string() +
                          "\" --playlist \"" + (dir / "playlist.json").string() + "\" --dump \"" +
                          (dir / "dump.json").string() + "\"";
  GameRun run;
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  std::ifstream in(dir / "dump.json");
  run.dump = json::parse(in, nullptr, false);
  for (size_t i = 0; i < path.steps.size(); ++i) {
    std::ifstream s(dir / ("step" + std::to_string(i) + ".json"));
    run.stepDumps.push_back(s ? json::parse(s, nullptr, false) : json());
  }
  return run;
}

const json* Fields(const json& dump, const std::string& path, const std::string& type) {
  for (const json& o : dump["objects"])
    if (o["path"] == path)
      for (const json& c : o["components"])
        if (c["type"] == type) return &c["fields"];
  return nullptr;
}

// The final level as it is left: the keys of the dialogue box's last sequence, and how many pets sit
// within a few units of the hero.
std::vector<std::string> ClosingKeys(const json& dump) {
  std::vector<std::string> keys;
  for (const json& o : dump["objects"])
    for (const json& c : o["components"])
      if (c["type"] == "DialogueController")
        for (const json& line : c["fields"]["dialogues"]) keys.push_back(line["key"]);
  return keys;
}

int PetsBesideHero(const json& dump) {
  const json* hero = nullptr;
  for (const json& o : dump["objects"])
    if (o["tag"] == "Player") hero = &o;
  if (!hero) return -1;
  int n = 0;
  for (const json& o : dump["objects"]) {
    const std::string path = o["path"];
    if (path.rfind("Pets/", 0) != 0 || path.find('/', 5) != std::string::npos || !o["activeInScene"])
      continue;
    n += std::abs(o["position"][0].get<double>() - (*hero)["position"][0].get<double>()) < 5 &&
         std::abs(o["position"][1].get<double>() - (*hero)["position"][1].get<double>()) < 1;
  }
  return n;
}

class WholeGame : public ::testing::TestWithParam<Path> {};

TEST_P(WholeGame, FromANewGameThroughEveryLandToItsEndingAndBackToTheMenu) {
  const Path& path = GetParam();
  const fs::path dir = fs::temp_directory_path() /
                       ("twofold-whole-" + std::string(path.name) + "-" + std::to_string(::getpid()));
  const std::set<std::string> built = BuildList();
  // The first step whose scene is not built yet; the run must stop at the request for it.
  size_t missing = path.steps.size();
  for (size_t i = 0; i < path.steps.size() && missing == path.steps.size(); ++i)
    if (!built.count(path.steps[i].scene)) missing = i;
  ASSERT_GT(missing, 1u) << "the menu and the tutorial ship";
  for (size_t i = 0; i < missing; ++i) {
    if (!path.steps[i].script.empty() && path.steps[i].script != "new_game") {
      EXPECT_TRUE(fs::exists(std::string(TWOFOLD_TEST_FIXTURES) + "/input/" + path.steps[i].script))
          << path.steps[i].scene << " is built; its bot " << path.steps[i].script << " is missing";
    }
  }

  const GameRun run = Play(path, dir);
  ASSERT_TRUE(run.dump.is_object());
  const json& summary = run.dump["playlist"];
  for (const json& s : summary)
    std::printf("%s: %s, %s %s after %.1f s\n", path.name, s["scene"].get<std::string>().c_str(),
                s["outcome"].get<std::string>().c_str(), s["next"].get<std::string>().c_str(),
                s["seconds"].get<double>());
  const size_t reached = missing == path.steps.size() ? path.steps.size() : missing;
  ASSERT_EQ(summary.size(), reached) << summary.dump(1);
  for (size_t i = 0; i < reached; ++i) {
    const Step& s = path.steps[i];
    SCOPED_TRACE(s.scene);
    EXPECT_EQ(summary[i]["scene"], s.scene);
    if (i + 1 == path.steps.size()) {
      EXPECT_EQ(summary[i]["outcome"], "finished");
    } else if (i + 1 == missing) {
      EXPECT_EQ(summary[i]["outcome"], "refused") << "the land after it is not built yet";
      EXPECT_EQ(summary[i]["next"], path.steps[missing].scene);
    } else {
      EXPECT_EQ(summary[i]["outcome"], "next");
      EXPECT_EQ(summary[i]["next"], path.steps[i + 1].scene);
    }
    // What the land leaves behind: its verdict stored, and no warning or error on the way.
    const json& d = run.stepDumps[i];
    ASSERT_TRUE(d.is_object());
    if (s.verdict >= 0) {
      EXPECT_EQ(d["preferences"][VerdictKey(s.scene)]["int"], s.verdict);
    }
    for (const json& l : d["log"]) {
      if (l["level"] == "message") continue;
      const std::string text = l["text"];
      // The one refused load allowed is the missing land's.
      if (i + 1 == missing &&
          text == "Scene \"" + path.steps[missing].scene + "\" is not in the build list; not loaded")
        continue;
      ADD_FAILURE() << s.scene << ": " << l["level"] << " " << text;
    }
  }
  if (missing == path.steps.size()) {
    // Back at the menu: the ending reached is lit, and only what was reached.
    EXPECT_EQ(run.dump["scene"], "Main Menu");
    for (const char* key : {"Good", "Bad", "Animal"}) {
      const bool lit = path.lit.count(key) > 0;
      EXPECT_EQ(run.dump["preferences"].value(key, json::object()).value("int", 0), lit ? 1 : 0) << key;
      const std::string entry =
          std::string("Canvas/Endings/") + (key == std::string("Bad") ? "Bad" : key) + " Entry";
      const json* text = Fields(run.dump, entry + "/Label", "TextLabel");
      const json* marks = Fields(run.dump, entry, "EndingTextMainMenu");
      ASSERT_TRUE(text && marks) << entry;
      EXPECT_EQ((*text)["color"] == (*marks)["unlockedColor"], lit) << entry << " " << (*text)["color"];
    }
    // The ending told apart in the final level itself, not only by the menu: its own last words, and
    // the pets found with the hero.
    const json& ending = run.stepDumps[path.steps.size() - 3];
    const std::vector<std::string> closing = ClosingKeys(ending);
    EXPECT_FALSE(closing.empty());
    if (!closing.empty()) {
      EXPECT_EQ(closing.back(), path.closingLine);
    }
    const int beside = PetsBesideHero(ending);
    if (path.petsBesideHero == 0) {
      EXPECT_EQ(beside, 0);
    } else {
      EXPECT_GE(beside, path.petsBesideHero);
    }
    const int pets = run.dump["game"]["petCount"].get<int>();
    EXPECT_GE(pets, path.minPets);
    EXPECT_LE(pets, path.maxPets);
  }
  if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Paths, WholeGame, ::testing::ValuesIn(Paths()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace whole_game
