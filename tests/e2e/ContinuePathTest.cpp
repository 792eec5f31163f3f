// Leaving a land half-way and coming back through the main menu's continue, headless: once by quitting
// the game (a second run on the same data folder), once through the pause panel's way to the menu.
// Either way the land the player was in starts again with the hearts and apples it was entered with.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using json = nlohmann::json;
namespace fs = std::filesystem;

// Named: the e2e tests are built as one unit, where file-local helpers would meet.
namespace continue_path {

const json* Fields(const json& dump, const std::string& path, const std::string& type) {
  for (const json& o : dump["objects"])
    if (o["path"] == path)
      for (const json& c : o["components"])
        if (c["type"] == type) return &c["fields"];
  return nullptr;
}

struct Folder {
  fs::path dir;
  explicit Folder(const std::string& tag)
      : dir(fs::temp_directory_path() / ("twofold-continue-" + tag + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // As the end of Level 1 leaves them: its verdict and the hearts and apples carried on.
    std::ofstream(dir / "data" / "preferences.json")
        << R"({"version": 1, "values": {"Heart": {"int": 7}, "Apple": {"int": 4}, "Level01": {"int": 1},)"
           R"( "config": {"int": 1}, "lang": {"string": "en"}, "Language": {"int": 13}}})";
  }
  ~Folder() {
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
  }
  // One run of the game; `scene` empty starts as a player does, at the main menu.
  json Run(const std::string& scene, const json& script, double seconds, const std::string& tag) {
    const fs::path input = dir / (tag + ".input.json"), dump = dir / (tag + ".dump.json");
    std::ofstream(input) << script.dump();
    std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --language en --seconds " +
                      std::to_string(seconds) + " --data-dir \"" + (dir / "data").string() + "\" --input \"" +
                      input.string() + "\" --dump \"" + dump.string() + "\"";
    if (!scene.empty()) cmd += " --scene \"" + scene + "\"";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::ifstream in(dump);
    return json::parse(in, nullptr, false);
  }
};

// Walks into the land for a while, long enough for its start to be stored as the level to continue.
json WalkIn() {
  return json::array({{{"t", 0.3}, {"key", "D"}, {"down", true}},
                      {{"t", 2.5}, {"key", "D"}, {"down", false}},
                      {{"t", 2.7}, {"key", "Space"}, {"down", true}},
                      {{"t", 2.8}, {"key", "Space"}, {"down", false}}});
}

void ExpectResumedLand(const json& d, const std::string& land) {
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d["scene"], land);
  const json* gm = Fields(d, "Level", "GameManager");
  ASSERT_TRUE(gm) << "no level manager in " << d["scene"];
  EXPECT_EQ((*gm)["Heart"], 7);
  EXPECT_EQ((*gm)["Apple"], 4);
  // What the player reads on the counters, not only the numbers behind them.
  EXPECT_EQ((*Fields(d, "Level/Canvas/Meter/Counters/Hearts/Hearts Count", "TextLabel"))["text"], "7");
  EXPECT_EQ((*Fields(d, "Level/Canvas/Meter/Counters/Apples/Apples Count", "TextLabel"))["text"], "4");
  for (const json& l : d["log"]) EXPECT_EQ(l["level"], "message") << l["text"];
}

const char* kLand = "Level 2 Good";
const char* kContinue = "Canvas/Buttons/Continue Button";

TEST(ContinuePath, QuittingMidLandThenContinueFromTheMenuResumesTheLand) {
  Folder f("quit");
  const json first = f.Run(kLand, WalkIn(), 3.5, "land");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["sceneLoads"], json::array({kLand}));

  const json menu = f.Run("", json::array(), 0.5, "menu");
  ASSERT_TRUE(menu.is_object());
  EXPECT_EQ(menu["scene"], "Main Menu");
  EXPECT_TRUE((*Fields(menu, kContinue, "Button"))["interactable"].get<bool>());

  const json again = f.Run("", json::array({{{"t", 0.5}, {"click", kContinue}}}), 2.5, "continue");
  ASSERT_TRUE(again.is_object());
  EXPECT_EQ(again["sceneLoads"], json::array({"Main Menu", kLand}));
  ExpectResumedLand(again, kLand);
}

TEST(ContinuePath, ThePausePanelsWayToTheMenuThenContinueResumesTheLand) {
  Folder f("pause");
  json script = WalkIn();
  script.push_back({{"t", 3.0}, {"click", "Level/Canvas/Pause Button"}});
  script.push_back({{"t", 3.5}, {"click", "Level/Canvas/Pause Panel/Window/Main Menu Button"}});
  script.push_back({{"t", 7.0}, {"click", kContinue}});
  const json d = f.Run(kLand, script, 9.5, "pause");
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d["sceneLoads"], json::array({kLand, "Main Menu", kLand}));
  ExpectResumedLand(d, kLand);
}

}  // namespace continue_path
