#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using json = nlohmann::json;

namespace {

// Runs the game binary headless and returns its exit status.
int RunGame(const std::string& args) {
  std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet " + args;
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path TempFile(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("twofold-e2e-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

TEST(HeadlessRunner, TimerSampleClonesDestroysAndChangesScene) {
  auto dump = TempFile("timer.json");
  ASSERT_EQ(RunGame("--scene \"Timer Sample\" --seconds 3 --dump " + dump.string()), 0);
  std::ifstream in(dump);
  json d = json::parse(in);
  EXPECT_EQ(d["sceneLoads"], json::array({"Timer Sample", "Timer Sample End"}));
  EXPECT_EQ(d["scene"], "Timer Sample End");
  bool keptCounted = false;
  for (const json& o : d["objects"])
    if (o["name"] == "Keeper") keptCounted = o["components"][0]["fields"]["frames"].get<int>() > 170;
  EXPECT_TRUE(keptCounted) << "the kept object ticks through the scene change";
  std::string log;
  for (const json& l : d["log"]) log += l["text"].get<std::string>() + "\n";
  EXPECT_NE(log.find("First spark removed"), std::string::npos) << log;
  EXPECT_NE(log.find("after 5 sparks"), std::string::npos) << log;
  EXPECT_NE(log.find("Arrived in \"Timer Sample End\""), std::string::npos) << log;
}

TEST(HeadlessRunner, RejectsBadOptionsAndUnknownScenes) {
  EXPECT_EQ(RunGame("--frames"), 2);
  EXPECT_EQ(RunGame("--frame-time -1"), 2);
  EXPECT_EQ(RunGame("--bogus"), 2);
  EXPECT_EQ(RunGame("--scene \"No Such Scene\" --frames 1"), 2);
}

TEST(HeadlessRunner, SameSeedSameDump) {
  auto a = TempFile("a.json"), b = TempFile("b.json");
  ASSERT_EQ(RunGame("--scene \"Timer Sample\" --frames 100 --seed 7 --dump " + a.string()), 0);
  ASSERT_EQ(RunGame("--scene \"Timer Sample\" --frames 100 --seed 7 --dump " + b.string()), 0);
  std::ifstream ia(a), ib(b);
  json da = json::parse(ia), db = json::parse(ib);
  EXPECT_EQ(da["objects"], db["objects"]);
}

}  // namespace
