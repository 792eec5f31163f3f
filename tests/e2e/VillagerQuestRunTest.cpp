// Plays the dialogue sandbox through the headless runner with a timed script of key presses: the hero
// walks to the villager, talks and pages through her lines, passes the guillotine, picks up her lost
// little one, carries it back under the blade and hears her thanks.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using json = nlohmann::json;

namespace {

// Returns the fields of the first component of this type on an object of this name, or null when
// there is none. Objects sharing the name are searched in turn until one has the component. The
// pointer leads into the caller's json, so that document must outlive it.
const json* Component(const json& objects, const std::string& object, const std::string& type) {
  for (const json& o : objects)
    if (o.value("name", "") == object)
      for (const json& c : o["components"])
        if (c.value("type", "") == type) return &c["fields"];
  return nullptr;
}

TEST(VillagerQuestRun, TheLittleOneCarriedHomeBringsThanksAndTheSun) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("twofold-villager-" + std::to_string(::getpid()));
  // The process id in the name can come round again, and a leftover data folder would carry its
  // saved state into this run.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path dump = dir / "dump.json";
  // The run must last until the thanks are over, since the checks below expect the talk to have
  // ended. The inner quotes keep the scene name and paths with spaces whole in the shell.
  const std::string cmd = std::string("\"") + TWOFOLD_BINARY +
                          "\" --headless --quiet --scene \"Dialogue Sandbox\" --seconds 19.5 --language en" +
                          " --data-dir \"" + (dir / "data").string() + "\" --input \"" +
                          TWOFOLD_TEST_FIXTURES + "/input/villager_quest.json\" --dump \"" + dump.string() +
                          "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dump);
  const json d = json::parse(in);
  // The dump is already parsed into memory, so the folder can go before the checks, even if one of
  // them fails.
  fs::remove_all(dir);

  const json& objects = d["objects"];
  const json* gm = Component(objects, "Level", "GameManager");
  const json* npc = Component(objects, "Villager", "NPCController");
  const json* player = Component(objects, "Player", "PlayerController");
  ASSERT_TRUE(gm && npc && player);
  EXPECT_FLOAT_EQ((*gm)["GoodPercentage"].get<float>(), 15);
  EXPECT_FLOAT_EQ((*gm)["BadPercentage"].get<float>(), 0);
  EXPECT_TRUE((*npc)["isQuestCompleted"].get<bool>());
  std::vector<std::string> lines;
  for (const json& l : (*npc)["dialogues"]) lines.push_back(l["key"]);
  // Whole lists are compared, so a missing, extra or reordered line fails.
  EXPECT_EQ(lines, (std::vector<std::string>{"npc_villager_thanks_01", "npc_villager_thanks_02",
                                             "npc_villager_thanks_03"}));
  EXPECT_FALSE((*player)["stopMoving"].get<bool>()) << "the hero is free once the thanks are over";
  EXPECT_FALSE((*npc)["isTalking"].get<bool>());
  // The first flag falls at any object still named Lost Child; the second rises at a single pickup
  // sound.
  bool childGone = true, pickedUp = false;
  for (const json& o : objects) childGone = childGone && o.value("name", "") != "Lost Child";
  for (const json& s : d["soundsPlayed"]) pickedUp = pickedUp || s["name"] == "pickup";
  EXPECT_TRUE(childGone);
  EXPECT_TRUE(pickedUp);
  for (const json& l : d["log"]) EXPECT_EQ(l["level"], "message") << l["text"];
}

}  // namespace
