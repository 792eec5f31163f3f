// The tutorial's script on a small fixture: the level template (managers, controls, meters, dialogue
// box), a stand-in hero tagged "Player", and plain objects for the quests' enemies and apples, which
// the tests destroy the way a kill or a pick-up would.
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include "game/core/GameAssets.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/levels/TutorialController.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace platform;
using game::TutorialController;
using QuestState = TutorialController::QuestState;

namespace {

using testsupport::kDt;

// Builds one scene object. A child's position is relative to its parent, which the fixture uses to
// park whole quests out of the way.
json Obj(const std::string& name, std::vector<float> pos = {0, 0}, bool active = true,
         json children = json::array()) {
  return {{"name", name}, {"position", pos}, {"active", active}, {"children", children}};
}

// Names here and the paths in the script's fields must agree, since the controller's references
// are given by path.
json TutorialFixture() {
  json objects = json::array();
  // Has to stay the first object: SetUp writes its overrides into objects[0].
  objects.push_back({{"template", "templates/Level.json"}, {"name", "Level"}});
  json hero = Obj("Hero", {-5, 0});
  hero["tag"] = "Player";
  objects.push_back(hero);
  // Hidden until the quest starts. The point to reach is a separate object, so it is in the scene
  // from the beginning.
  objects.push_back(Obj("Quest 1", {0, 0}, false, {Obj("Flag", {4, 1})}));
  objects.push_back(Obj("Quest 1 Point", {4, 1}));
  // Parked at y = -50, so Enemy A stands at (10, -50) until the group is moved to its point at (0,
  // 0), and then at (10, 0). The rock is in neither enemy list and does not hold up the quest.
  objects.push_back(Obj("Quest 2", {0, -50}, true,
                        {Obj("Enemy A", {10, 0}), Obj("Enemy B", {11, 0}), Obj("Rock", {8, 0})}));
  objects.push_back(Obj("Quest 2 Point", {0, 0}));
  // Parked in the same way, 80 below: the enemy goes from (14, -80) to (14, 0).
  objects.push_back(Obj("Quest 3", {0, -80}, true, {Obj("Lone Enemy", {14, 0})}));
  objects.push_back(Obj("Quest 3 Point", {0, 0}));
  objects.push_back(Obj("Quest 4", {0, 0}, false, {Obj("Apple A", {16, 2}), Obj("Apple B", {17, 2})}));
  objects.push_back(Obj("Door", {20, 0}));
  objects.push_back(Obj("Grab Display", {0, 0}, false));
  objects.push_back(Obj("Throw Display", {0, 0}, false));
  const std::string ui = "Level/Canvas/";
  // Enemies and apples are each listed twice. The controller strikes destroyed objects off the
  // first list, while the one ending in Array is the fixed set.
  objects.push_back({{"name", "Script"},
                     {"components",
                      {{{"type", "TutorialController"},
                        {"fields",
                         {{"assistan", "sprites/portraits/assistant.png"},
                          {"quest01Stuff", "Quest 1"},
                          {"reachPointQuest01", "Quest 1 Point"},
                          {"quest02Stuff", "Quest 2"},
                          {"quest02Point", "Quest 2 Point"},
                          {"enemiesQuest02", {"Quest 2/Enemy A", "Quest 2/Enemy B"}},
                          {"enemiesQuest02Array", {"Quest 2/Enemy A", "Quest 2/Enemy B"}},
                          {"quest03Stuff", "Quest 3"},
                          {"enemyQuest03", "Quest 3/Lone Enemy"},
                          {"quest03Point", "Quest 3 Point"},
                          {"quest04Stuff", "Quest 4"},
                          {"apples", {"Quest 4/Apple A", "Quest 4/Apple B"}},
                          {"applesArray", {"Quest 4/Apple A", "Quest 4/Apple B"}},
                          {"jumpButton", ui + "Controls/Jump Button"},
                          {"equipButton", ui + "Controls/Throw Button"},
                          {"attackButton", ui + "Controls/Attack Button"},
                          {"goodBadBar", ui + "Meter"},
                          {"appleHeartBar", ui + "Meter/Counters"},
                          {"lockedDoor", "Door"},
                          {"equipButtonTemplate", "Grab Display"},
                          {"throwButtonTemplate", "Throw Display"}}}}}}});
  return {{"objects", objects}};
}

// Holds one engine with the fixture scene and the pointers each test needs; the helpers below
// assume the quests are played in order.
class Tutorial : public ::testing::Test {
 protected:
  void SetUp() override {
    json scene = TutorialFixture();
    // The controls and meters start hidden, as in the tutorial scene.
    json& level = scene["objects"][0];
    // These paths start below the template's root, without the "Level/" that the script's fields
    // need. `level` is a reference into `scene`, so the overrides are in place when the scene is
    // registered.
    level["overrides"] = json::array();
    for (const char* path : {"Canvas/Controls/Jump Button", "Canvas/Controls/Throw Button",
                             "Canvas/Controls/Attack Button", "Canvas/Meter", "Canvas/Meter/Counters"})
      level["overrides"].push_back({{"path", path}, {"active", false}});
    t.engine.scenes().AddInline("Tutorial Fixture", scene);
    ASSERT_TRUE(t.engine.LoadSceneNow("Tutorial Fixture"));
    // This frame already counts towards the script's first second.
    t.Frames(1, kDt);
    tc = t.scene().FindPath("Script")->GetComponent<TutorialController>();
    box = game::DialogueManager::Controller(t.engine);
    hero = t.scene().FindPath("Hero");
    ASSERT_TRUE(tc && box && hero);
  }
  void Seconds(float s) { t.Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
  void Frame() { t.Frames(1, kDt); }
  // Dereferences what it finds, so it is for objects that are hidden or shown, not for destroyed
  // ones.
  bool Active(const std::string& path) { return t.scene().FindPath(path)->activeInScene(); }
  // The current key is read only while the box shows, so a closed box cannot match by a line left
  // over from before.
  std::string Key() const { return box->showing() ? box->currentKey() : std::string(); }
  // Continues lines until `key` is on show (it is not continued).
  void ContinueTo(const std::string& key) {
    // The limit of 40 turns a key that never comes into a failure instead of an endless loop. A
    // failed ASSERT here leaves just the helper; the test itself runs on.
    for (int i = 0; i < 40 && Key() != key; ++i) box->NextDialogue();
    ASSERT_EQ(Key(), key);
  }
  void ReadThrough() {
    for (int i = 0; i < 40 && box->showing(); ++i) box->NextDialogue();
    ASSERT_FALSE(box->showing());
  }
  // Takes the object out of the scene at the end of the frame, so lists that refer to it change on
  // a later frame. The path must exist.
  void Kill(const std::string& path) { t.scene().Destroy(*t.scene().FindPath(path)); }
  void HeroAt(float x, float y) { hero->SetPosition(Vec2(x, y)); }
  // Needs the first conversation on show. Reading it starts quest one, a frame on the point
  // finishes that, and reading the second conversation starts quest two, which is left running.
  void FinishQuest1() {
    ReadThrough();
    HeroAt(4, 1);
    Frame();
    ReadThrough();
  }
  // Leaves the third conversation on show.
  void FinishQuest2() {
    // Three frames are the least that will do: one removes the enemies, one strikes them off the
    // list, and one ends the quest.
    Kill("Quest 2/Enemy A");
    Kill("Quest 2/Enemy B");
    t.Frames(3, kDt);
    ASSERT_EQ(Key(), "tutorial_13");
  }

  testsupport::TestEngine t;
  TutorialController* tc = nullptr;
  game::DialogueController* box = nullptr;
  SceneObject* hero = nullptr;
};

TEST_F(Tutorial, QuietForTheFirstSecondThenTheFirstConversation) {
  // With the frame from SetUp this is just short of one second; the 0.1 s after it crosses the
  // mark.
  Seconds(0.95f);
  EXPECT_FALSE(box->showing());
  Seconds(0.1f);
  ASSERT_TRUE(box->showing());
  EXPECT_EQ(Key(), "tutorial_01");
  ASSERT_EQ(box->dialogues.size(), 6u);
  // The assistant speaks the first and fourth lines, the hero the second and third.
  EXPECT_EQ(box->dialogues[0].who.path, "sprites/portraits/assistant.png");
  EXPECT_EQ(box->dialogues[1].who, game::Level(t.engine).assets()->goodCharacterHead);
  EXPECT_EQ(box->dialogues[2].who, game::Level(t.engine).assets()->goodCharacterHead);
  EXPECT_EQ(box->dialogues[3].who.path, "sprites/portraits/assistant.png");
  EXPECT_EQ(tc->quest01State, QuestState::Null);
  EXPECT_FALSE(Active("Level/Canvas/Controls/Jump Button"));
}

TEST_F(Tutorial, QuestOneStartsOnTheLastLineAndFinishesCloserThanHalfAUnit) {
  Seconds(1.1f);
  ContinueTo("tutorial_06");
  HeroAt(4, 1);  // on the point before the quest exists
  t.Frames(5, kDt);
  EXPECT_EQ(tc->quest01State, QuestState::Null);
  EXPECT_FALSE(Active("Quest 1"));
  // No frame runs between this and the checks: the last line's own action starts the quest and
  // shows its objects.
  box->NextDialogue();
  EXPECT_EQ(tc->quest01State, QuestState::Started);
  EXPECT_TRUE(Active("Level/Canvas/Controls/Jump Button"));
  EXPECT_TRUE(Active("Quest 1"));
  // The hero still stands on the point, so he must be moved before the next frame or the quest
  // would finish at once. At exactly 0.5 it has to stay open.
  HeroAt(4.5f, 1);  // exactly 0.5 away
  t.Frames(3, kDt);
  EXPECT_EQ(tc->quest01State, QuestState::Started);
  // 0.49 above the point, just inside the limit; one frame is enough, and the next conversation
  // opens in that same frame.
  HeroAt(4, 1.49f);
  Frame();
  EXPECT_EQ(tc->quest01State, QuestState::Finished);
  EXPECT_FALSE(Active("Quest 1"));
  EXPECT_EQ(Key(), "tutorial_07");
}

TEST_F(Tutorial, QuestTwoFinishesTheFrameAfterItsLastEnemyIsStruckOff) {
  Seconds(1.1f);
  // The same steps as FinishQuest1 without its last read, because the second conversation is
  // checked line by line.
  ReadThrough();
  HeroAt(4, 1);
  Frame();
  // Which of the two button displays should be visible on a line: the grab display on one, the
  // throw display on two, and neither on the rest.
  struct Shown {
    const char* key;
    bool grab, throwing;
  };
  for (const Shown& s : {Shown{"tutorial_07", false, false}, Shown{"tutorial_08", true, false},
                         Shown{"tutorial_09", false, false}, Shown{"tutorial_10", false, true},
                         Shown{"tutorial_11", false, true}, Shown{"tutorial_12", false, false}}) {
    SCOPED_TRACE(s.key);
    ASSERT_EQ(Key(), s.key);
    EXPECT_EQ(Active("Grab Display"), s.grab);
    EXPECT_EQ(Active("Throw Display"), s.throwing);
    EXPECT_EQ(tc->quest02State, QuestState::Null);
    // The last line stays on show, so the state just before the quest can be checked after the
    // loop.
    if (std::string(s.key) != "tutorial_12") box->NextDialogue();
  }
  const Vec2 waiting = t.scene().FindPath("Quest 2/Enemy A")->position().xy();
  EXPECT_EQ(waiting, Vec2(10, -50));
  EXPECT_FALSE(Active("Level/Canvas/Controls/Throw Button"));
  box->NextDialogue();
  EXPECT_EQ(tc->quest02State, QuestState::Started);
  EXPECT_TRUE(Active("Level/Canvas/Controls/Throw Button"));
  EXPECT_EQ(t.scene().FindPath("Quest 2/Enemy A")->position().xy(), Vec2(10, 0));  // moved into place

  // The quest has to wait for both enemies: with one struck off, the other keeps it open.
  Kill("Quest 2/Enemy A");
  t.Frames(3, kDt);
  EXPECT_EQ(tc->enemiesQuest02.size(), 1u);
  EXPECT_EQ(tc->quest02State, QuestState::Started);
  Kill("Quest 2/Enemy B");  // removed at the end of this frame
  // The enemy still existed while the controller updated, so the list is unchanged.
  Frame();
  EXPECT_EQ(tc->enemiesQuest02.size(), 1u);
  Frame();  // struck off the list
  // An empty list alone does not end the quest; the controller sees it on its next update.
  EXPECT_TRUE(tc->enemiesQuest02.empty());
  EXPECT_EQ(tc->quest02State, QuestState::Started);
  EXPECT_FALSE(box->showing());
  Frame();  // and the quest ends one frame later
  EXPECT_EQ(tc->quest02State, QuestState::Finished);
  EXPECT_FALSE(Active("Quest 2"));
  EXPECT_EQ(Key(), "tutorial_13");
}

TEST_F(Tutorial, QuestThreeEnemyKilledEarlyFinishesAsSoonAsTheQuestStarts) {
  Seconds(1.1f);
  FinishQuest1();
  FinishQuest2();
  ContinueTo("tutorial_16");
  EXPECT_EQ(t.scene().FindPath("Quest 3/Lone Enemy")->position().xy(), Vec2(14, -80));
  // The enemy is moved into place here, one line before the quest starts, so the player could
  // already kill it.
  box->NextDialogue();
  EXPECT_EQ(t.scene().FindPath("Quest 3/Lone Enemy")->position().xy(), Vec2(14, 0));
  ASSERT_EQ(Key(), "tutorial_17");
  // With the quest still at Null the death must change nothing, neither the state nor the line on
  // show.
  Kill("Quest 3/Lone Enemy");
  t.Frames(3, kDt);
  EXPECT_EQ(tc->quest03State, QuestState::Null);
  EXPECT_EQ(Key(), "tutorial_17");
  EXPECT_FALSE(Active("Level/Canvas/Controls/Attack Button"));
  box->NextDialogue();
  EXPECT_EQ(tc->quest03State, QuestState::Started);
  EXPECT_TRUE(Active("Level/Canvas/Controls/Attack Button"));
  EXPECT_FALSE(Active("Level/Canvas/Meter"));
  // The enemy is already gone, so the first update after the start finishes the quest; waiting for
  // a later death would lock the tutorial.
  Frame();
  EXPECT_EQ(tc->quest03State, QuestState::Finished);
  EXPECT_FALSE(Active("Quest 3"));
  EXPECT_EQ(Key(), "tutorial_18");
  EXPECT_TRUE(Active("Level/Canvas/Meter"));  // with the fourth conversation
}

TEST_F(Tutorial, MetersApplesAndDoorAppearOnTheirLines) {
  Seconds(1.1f);
  FinishQuest1();
  FinishQuest2();
  ReadThrough();
  // The read above started quest three. One frame removes the enemy, and the next finishes the
  // quest and opens the fourth conversation.
  Kill("Quest 3/Lone Enemy");
  t.Frames(2, kDt);
  ASSERT_EQ(Key(), "tutorial_18");
  // Whether the counters and the apples should be visible on a line. The pairs 21 and 22, and 25
  // and 26, stand on either side of each change.
  struct Shown {
    const char* key;
    bool counters, apples;
  };
  for (const Shown& s : {Shown{"tutorial_18", false, false}, Shown{"tutorial_21", false, false},
                         Shown{"tutorial_22", true, false}, Shown{"tutorial_25", true, false},
                         Shown{"tutorial_26", true, true}}) {
    SCOPED_TRACE(s.key);
    ContinueTo(s.key);
    EXPECT_TRUE(Active("Level/Canvas/Meter"));
    EXPECT_EQ(Active("Level/Canvas/Meter/Counters"), s.counters);
    EXPECT_EQ(Active("Quest 4"), s.apples);
    EXPECT_EQ(tc->quest04State, QuestState::Null);
  }
  Kill("Quest 4/Apple A");  // picked up before the quest began: still counts
  box->NextDialogue();
  EXPECT_EQ(tc->quest04State, QuestState::Started);
  // Long enough to strike off the apple taken early; the other one keeps the quest open.
  t.Frames(3, kDt);
  EXPECT_EQ(tc->apples.size(), 1u);
  Kill("Quest 4/Apple B");
  // The same pace as in quest two: removed, struck off, and finished one frame later.
  t.Frames(2, kDt);
  EXPECT_EQ(tc->quest04State, QuestState::Started);
  Frame();
  EXPECT_EQ(tc->quest04State, QuestState::Finished);
  EXPECT_FALSE(Active("Quest 4"));
  ContinueTo("tutorial_28");
  EXPECT_TRUE(Active("Door"));
  // The last line hides the door; the object stays in the scene, which Active relies on.
  box->NextDialogue();
  EXPECT_FALSE(Active("Door"));
  EXPECT_FALSE(box->showing());
  EXPECT_EQ(tc->quest01State, QuestState::Finished);
  EXPECT_EQ(tc->quest02State, QuestState::Finished);
  EXPECT_EQ(tc->quest03State, QuestState::Finished);
}

TEST_F(Tutorial, AnEnemyTheFixedSetForgotCannotLockTheQuest) {
  // Enemy B remains in enemiesQuest02, so it still has to be killed and struck off, although the
  // fixed set does not know it. If striking off went by the fixed set alone, the list would never
  // empty.
  tc->enemiesQuest02Array.pop_back();  // "Enemy B" left out of the fixed set
  Seconds(1.1f);
  FinishQuest1();
  FinishQuest2();
  EXPECT_EQ(tc->quest02State, QuestState::Finished);
}

}  // namespace
