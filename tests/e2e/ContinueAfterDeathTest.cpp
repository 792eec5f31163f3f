// The game's own binary, headless: the hero loses its last heart on the spikes, the player watches the
// test video to its end and plays on with five hearts, through the first teleporter.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const json* FindObject(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}
const json* Fields(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c["type"] == type) return &c["fields"];
  return nullptr;
}

TEST(ContinueAfterDeath, WatchingTheTestVideoBringsTheHeroBackWithFiveHearts) {
  const fs::path dir = fs::temp_directory_path() / ("twofold-continue-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "preferences.json") << R"({"version": 1, "values": {"Heart": {"int": 1}}})";
  const std::string cmd =
      std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --scene \"Screens and House\"" +
      " --seconds 13 --ads test --data-dir \"" + dir.string() + "\" --input \"" + TWOFOLD_TESTS_DIR +
      "/e2e/fixtures/continue_after_death.json\" --screenshot \"" + (dir / "shot.png").string() +
      "\" --screenshot-every 1 --dump \"" + (dir / "dump.json").string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "dump.json");
  const json d = json::parse(in);

  std::string log;
  for (const json& l : d["log"]) {
    log += l["text"].get<std::string>() + "\n";
    EXPECT_EQ(l["level"], "message") << l["text"];
  }
  EXPECT_NE(log.find("Test advertisement \"rewardedVideo\" showing"), std::string::npos) << log;
  EXPECT_NE(log.find("Test advertisement \"rewardedVideo\" finished"), std::string::npos) << log;

  const json* level = FindObject(d, "Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ((*Fields(*level, "GameManager"))["Heart"], 5);
  EXPECT_FALSE((*FindObject(d, "Level/Canvas/Death Panel/I am Dead"))["activeSelf"].get<bool>());
  // Played on: walked from the checkpoint through the first teleporter onto the second screen.
  const json* player = FindObject(d, "screens/Things/Player");
  ASSERT_NE(player, nullptr);
  EXPECT_GT((*player)["position"][0].get<double>(), 9.5);
  EXPECT_EQ((*Fields(*FindObject(d, "Teleports"), "TeleportManager"))["index"], 1);
  EXPECT_NEAR((*FindObject(d, "Main Camera"))["position"][0].get<double>(), 18, 0.01);
  EXPECT_EQ(d["time"]["timeScale"], 1.0);
  // The game stood still from the click at 2.6 s to the close at 8 s.
  EXPECT_NEAR(d["time"]["time"].get<double>(), 13 - (8 - 2.6), 0.05);
  EXPECT_TRUE(fs::exists(dir / "shot_0004.png"));  // the test video on the screen
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
