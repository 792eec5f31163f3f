// Records the four bot runs of the fourth land (Level4Bot.h) as runner input scripts. It runs only
// when asked, with TWOFOLD_RECORD_BOTS set to the folder to write them to (the committed ones live in
// tests/fixtures/input); Level4RunTest.cpp replays the committed scripts through the runner.
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Level4Bot.h"
#include "game/core/GameManager.h"

namespace level4_recorder {

struct BotRun {
  const char* scene;
  const char* file;
  level4bot::Plan plan;
};

TEST(Level4Bots, RecordWhenAsked) {
  const char* dir = std::getenv("TWOFOLD_RECORD_BOTS");
  if (!dir) GTEST_SKIP() << "set TWOFOLD_RECORD_BOTS to a folder to record the fourth land's bot runs";
  const char* only = std::getenv("TWOFOLD_RECORD_ONLY");
  for (const BotRun& r : {BotRun{"Level 4 Good", "level4_good_good.json", {false, true}},
                          BotRun{"Level 4 Good", "level4_good_good_nopet.json", {false, false}},
                          BotRun{"Level 4 Good", "level4_good_evil.json", {true, false}},
                          BotRun{"Level 4 Evil", "level4_evil_good.json", {false, true}},
                          BotRun{"Level 4 Evil", "level4_evil_evil.json", {true, false}}}) {
    if (only && std::string(r.file).find(only) == std::string::npos) continue;
    testsupport::TestEngine t;
    t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
    ASSERT_TRUE(t.engine.LoadSceneNow(r.scene));
    level4bot::Bot bot(t, r.plan);
    const float seconds = bot.Play(r.scene, std::getenv("TWOFOLD_RECORD_SECONDS")
                                                ? std::atof(std::getenv("TWOFOLD_RECORD_SECONDS"))
                                                : 600);
    const auto* gm = game::Level(t.engine).meter();
    std::printf("%s: %.1f s, good %.0f, evil %.0f, hearts %d, now in \"%s\"\n", r.file, seconds,
                gm ? gm->GoodPercentage : -1.f, gm ? gm->BadPercentage : -1.f, gm ? gm->Heart : -1,
                t.engine.activeSceneName().c_str());
    std::ofstream(std::filesystem::path(dir) / r.file) << bot.script.dump(1);
  }
}

}  // namespace level4_recorder
