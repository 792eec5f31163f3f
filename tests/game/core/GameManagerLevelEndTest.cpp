// The end of a level: closing lines and portraits by the verdict, the verdict stored as the dialogue
// starts, and the timed scene changes, on the "Level End Test" scene (sandbox ground, real managers
// and dialogue box).
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include "game/core/GameAssets.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "game/core/UIManager.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "support/TestEngine.h"

using namespace platform;
using game::GameAssets;
using game::GameManager;
using game::Progress;

namespace {

using testsupport::kDt;

// Each test gets its own engine with the level already loaded. gm and box point into that scene,
// so a test that loads the scene again must fetch both anew.
class LevelEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The extras list has to be registered before LoadSceneNow can find "Level End Test" by name.
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use gm and box
    // without checking them.
    t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
    // Stand-ins for the scenes the routing loads; they only have to exist.
    for (const char* name : {"Level 2 Good", "Level 2 Evil", "Level 3 Good", "Level 3 Evil", "Level 5 Good",
                             "Level 5 Evil", "Main Menu", "Good Ending", "Animal Lover Ending", "Bad Ending"})
      t.engine.scenes().AddInline(name, {{"objects", json::array()}});
    ASSERT_TRUE(t.engine.LoadSceneNow("Level End Test"));
    t.Frames(1, kDt);
    gm = game::Level(t.engine).meter();
    ASSERT_NE(gm, nullptr);
    box = game::DialogueManager::Controller(t.engine);
    ASSERT_NE(box, nullptr);
  }

  // The lines of the sequence on show: key and whether the portrait is the good head.
  std::vector<std::pair<std::string, bool>> Lines() {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& d : box->dialogues)
      out.emplace_back(d.key, d.who == game::Level(t.engine).assets()->goodCharacterHead);
    return out;
  }
  // The fallback of -1 tells a missing key from a stored verdict, which is 1 for good and 0 for
  // evil.
  int Stored(const char* key) { return t.engine.Get<platform::Preferences>().GetInt(key, -1); }
  // Adding 0.5 rounds to the nearest frame, since the cast alone cuts the fraction off. This
  // counts frames played, not scaled time, so it keeps advancing while the time scale is 0.
  void Seconds(float s) { t.Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
  bool EndFadeShown() { return t.scene().FindPath("Level/Canvas/Level End Fade")->activeSelf(); }
  const std::string& Active() { return t.engine.activeSceneName(); }

  testsupport::TestEngine t;
  GameManager* gm = nullptr;
  game::DialogueController* box = nullptr;
};

struct EndCase {
  const char* name;
  std::function<void(GameManager&)> op;
  float good, bad;
  std::vector<std::pair<std::string, bool>> lines;
  const char* key;  // stored verdict, or null
  int stored;
};

// Good wins a tie: 0/0 and 20/20 end well, while 10/20 ends badly. The cases share one scene, so
// each must close its dialogue before the next one starts.
TEST_F(LevelEnd, ClosingDialogueByVerdictAndStoredAsItStarts) {
  const std::vector<EndCase> cases = {
      {"level 1 at 0/0 counts as good",
       [](GameManager& g) { g.LevelEndDialogue(); },
       0,
       0,
       {{"lvl_01_ending_good_01", true}, {"lvl_01_ending_good_02", true}},
       "Level01",
       1},
      {"level 1 evil",
       [](GameManager& g) { g.LevelEndDialogue(); },
       0,
       10,
       {{"lvl_01_ending_evil_01", true}, {"lvl_01_ending_evil_02", false}},
       "Level01",
       0},
      {"level 2 evil",
       [](GameManager& g) { g.LevelEndDialogue02Good(); },
       10,
       30,
       {{"lvl_02_good_ending_evil_01", true}, {"lvl_02_good_ending_evil_02", false}},
       "Level02",
       0},
      {"level 3 good",
       [](GameManager& g) { g.LevelEndDialogue03Good(); },
       20,
       20,
       {{"lvl_03_good_ending_good_01", true}},
       "Level03",
       1},
      {"level 4 good 10 evil 20",
       [](GameManager& g) { g.LevelEndDialogue04Good(); },
       10,
       20,
       {{"lvl_04_good_ending_evil_01", false}},
       "Level04",
       0},
      {"level 5 good",
       [](GameManager& g) { g.LevelEndDialogue05Good(); },
       150,
       30,
       {{"lvl_05_good_ending_good_01", true}, {"lvl_05_good_ending_good_02", true}},
       "Level05",
       1},
      {"level 6 good stores nothing",
       [](GameManager& g) { g.LevelEndDialogue06Good(); },
       40,
       10,
       {{"lvl_06_good_ending_good_01", true}, {"lvl_06_good_ending_good_02", true}},
       nullptr,
       0},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both level 1 cases write Level01, so without the delete a verdict left by an earlier case
    // could pass for a new one.
    if (c.key) t.engine.Get<platform::Preferences>().DeleteKey(c.key);
    gm->GoodPercentage = c.good;
    gm->BadPercentage = c.bad;
    c.op(*gm);
    EXPECT_TRUE(box->showing());
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(box->currentKey(), c.lines.front().first);
    if (c.key) {
      EXPECT_EQ(Stored(c.key), c.stored);
    }
    // A change of the scores after the start no longer moves the stored verdict.
    gm->BadPercentage += 1000;
    while (box->showing()) box->NextDialogue();
    // In the level 5 case the scores now stand at 150 against 1030, which would be evil, so a
    // stored 1 shows that reading on to the end does not judge again.
    if (c.key) {
      EXPECT_EQ(Stored(c.key), c.stored);
    }
  }
  // Level01 held 1 after the first case, but the second replaced it with 0.
  EXPECT_EQ(t.engine.Get<Progress>().GetSum(), 2);  // levels 3 and 5
}

TEST_F(LevelEnd, LeavingLevelOneAtZeroZeroLoadsTheGoodLevelTwo) {
  gm->LevelEndDialogue();
  gm->NextSceneWithFade(2);
  EXPECT_EQ(Stored("Level01"), 1);
  // 6.6 s is just past the load at 6.5 s. The dialogue box is left open and does not hold the
  // change back.
  Seconds(6.6f);
  EXPECT_EQ(Active(), "Level 2 Good");
}

TEST_F(LevelEnd, NextSceneFadesAtFiveSecondsAndLoadsAtSixAndAHalfHeldByPause) {
  gm->GoodPercentage = 10;
  gm->NextSceneWithFade(3);
  // The running time adds up across the pause: 2 s before it, 4.9 s with no fade yet, 5.1 s with
  // the fade, 6.4 s still in the old scene and 6.6 s in the new one.
  Seconds(2);
  gm->ChangeTimeScale(0);  // the pause panel
  Seconds(10);
  EXPECT_FALSE(EndFadeShown());
  EXPECT_EQ(Active(), "Level End Test");
  gm->ChangeTimeScale(1);
  Seconds(2.9f);
  EXPECT_FALSE(EndFadeShown());
  // Bad now leads by 20 to 10, although good was ahead when the change was asked for.
  gm->IncreaseBad(20);  // the scores as they are at the fade decide
  Seconds(0.2f);
  EXPECT_TRUE(EndFadeShown());
  Seconds(1.3f);
  EXPECT_EQ(Active(), "Level End Test");
  Seconds(0.2f);
  EXPECT_EQ(Active(), "Level 3 Evil");
}

TEST_F(LevelEnd, LoadSceneFadesAfterOneSecondAndLoadsAfterTwo) {
  gm->LoadScene("Main Menu");
  // The checks stand 0.05 s to either side of each moment: 0.95 and 1.05 s for the fade, 1.95 and
  // 2.05 s for the load.
  Seconds(0.95f);
  EXPECT_FALSE(EndFadeShown());
  Seconds(0.1f);
  EXPECT_TRUE(EndFadeShown());
  Seconds(0.9f);
  EXPECT_EQ(Active(), "Level End Test");
  Seconds(0.1f);
  EXPECT_EQ(Active(), "Main Menu");
}

TEST_F(LevelEnd, PendingChangeIsDroppedWhenAnotherSceneLoadsFirst) {
  gm->NextSceneWithFade(5);
  Seconds(1);
  t.engine.LoadScene("Main Menu");
  // One second plus eight goes well past 6.5 s, so a change that outlived its scene would show up
  // in the load history.
  Seconds(8);
  EXPECT_EQ(t.engine.sceneLoadHistory().back(), "Main Menu");
  EXPECT_EQ(Active(), "Main Menu");
}

// The sixth level's closing line leads to an ending five seconds after it is continued, and one
// second after the fade.
struct EndingCase {
  const char* name;
  int pets;
  bool evil;
  const char* ending;
};

// Two pets are not enough for the animal ending and three are. The evil case has five, to show
// that the verdict outweighs the pets.
TEST_F(LevelEnd, SixthLevelLeadsToTheEndingByVerdictAndPets) {
  const std::vector<EndingCase> cases = {{"2 pets", 2, false, "Good Ending"},
                                         {"3 pets", 3, false, "Animal Lover Ending"},
                                         {"turned evil", 5, true, "Bad Ending"}};
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(t.engine.LoadSceneNow("Level End Test"));
    t.Frames(1, kDt);
    // The reload replaced the level's objects, so the pointers from SetUp or from the round before
    // must not be used again.
    gm = game::Level(t.engine).meter();
    box = game::DialogueManager::Controller(t.engine);
    t.engine.Get<Progress>().PetCount = c.pets;
    gm->IncreaseGood(50);
    if (c.evil) gm->BecomeTheEvil();
    gm->LevelEndDialogue06Good();
    EXPECT_EQ(box->currentKey(), c.evil ? "lvl_06_good_ending_evil_01" : "lvl_06_good_ending_good_01");
    box->NextDialogue();
    Seconds(3);  // reading the last line does not start the ending
    EXPECT_FALSE(EndFadeShown());
    // The second call closes the box, and the wait starts here. The fade is off at 4.95 s and on
    // at 5.05 s; the old scene is still there at 5.95 s and the ending at 6.05 s.
    box->NextDialogue();
    EXPECT_FALSE(box->showing());
    Seconds(4.95f);
    EXPECT_FALSE(EndFadeShown());
    Seconds(0.1f);
    EXPECT_TRUE(EndFadeShown());
    Seconds(0.9f);
    EXPECT_EQ(Active(), "Level End Test");
    Seconds(0.1f);
    EXPECT_EQ(Active(), c.ending);
  }
}

}  // namespace
