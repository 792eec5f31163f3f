// The sixth level's script on the "Level Six Test" scene: the side chosen by the stored verdicts, the
// timelines of both chains with the hero held and released, and the hero after the evil turn.
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include "game/core/GameAssets.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/levels/LevelSixController.h"
#include "game/player/PlayerController.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "support/TestEngine.h"

using namespace platform;
using game::LevelSixController;
using game::Progress;

namespace {

using testsupport::kDt;
const std::string kHero = "sandbox/Things/Player";

// Each test calls Start itself, because the verdicts have to be stored before the script is
// triggered.
class LevelSix : public ::testing::Test {
 protected:
  // Loads the extra scene list first, so that the test scene can be found by name, then gives
  // levels 1 to `goodLevels` a verdict of 1 each. The sum of the verdicts therefore equals the
  // argument.
  void Start(int goodLevels) {
    t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
    for (int level = 1; level <= goodLevels; ++level) t.engine.Get<Progress>().ChangeLevelValue(level, 1);
    ASSERT_TRUE(t.engine.LoadSceneNow("Level Six Test"));
    Seconds(1);  // the hero lands
    six = t.scene().FindPath("Sixth Level")->GetComponent<LevelSixController>();
    hero = t.scene().FindPath(kHero);
    pc = hero->GetComponent<game::PlayerController>();
    box = game::DialogueManager::Controller(t.engine);
    ASSERT_TRUE(six && hero && pc && box);
    Log::ClearLines();
  }
  // Adding 0.5 before the cast rounds to the nearest whole frame; plain truncation could lose a
  // frame when the division lands just under a whole number.
  void Seconds(float s) { t.Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
  // Continues every line of the sequence on show; the key of its first line.
  std::string ReadThrough() {
    // No frames run in here, so the script's next delay is measured from the moment this returns.
    // The key is taken before the loop moves past the first line.
    EXPECT_TRUE(box->showing());
    std::string first = box->currentKey();
    while (box->showing()) box->NextDialogue();
    return first;
  }
  // False for an object that is hidden and also for one that does not exist, so tests that need to
  // know it was destroyed compare FindPath with nullptr.
  bool Active(const std::string& path) {
    SceneObject* o = t.scene().FindPath(path);
    return o && o->activeInScene();
  }
  std::string Picture(const std::string& part) {
    return t.scene().FindPath(kHero + "/Rig/" + part)->GetComponent<Sprite>()->sprite.path;
  }
  float MeterOpacity() {
    return t.scene().FindPath("Sixth Canvas/New Meter")->GetComponent<WidgetGroup>()->opacity;
  }
  std::string MeterPortrait() {
    return t.scene().FindPath("Sixth Canvas/New Meter/Portrait")->GetComponent<Image>()->sprite.path;
  }

  testsupport::TestEngine t;
  LevelSixController* six = nullptr;
  SceneObject* hero = nullptr;
  game::PlayerController* pc = nullptr;
  game::DialogueController* box = nullptr;
};

TEST_F(LevelSix, ThreeGoodVerdictsTakeTheGoodSide) {
  Start(3);
  six->Trigger();
  EXPECT_TRUE(Log::Contains("Güzel son"));
  EXPECT_FALSE(six->isBad);
  // The first conversation comes 5 s after the trigger: still closed at 4.9, open at 5.1. The
  // waits below bracket their moments in the same way.
  Seconds(4.9f);
  EXPECT_FALSE(box->showing());
  Seconds(0.2f);
  EXPECT_EQ(ReadThrough(), "lvl_06_good_01");
  EXPECT_FALSE(pc->stopMoving);  // free through the first conversation
  // The hero is held 3 s after the first conversation ends, and the second one opens 3 s after
  // that.
  Seconds(2.9f);
  EXPECT_FALSE(pc->stopMoving);
  Seconds(0.2f);
  EXPECT_TRUE(pc->stopMoving);
  EXPECT_FALSE(box->showing());
  Seconds(2.9f);
  EXPECT_FALSE(box->showing());
  Seconds(0.2f);
  ASSERT_TRUE(box->showing());
  EXPECT_EQ(box->dialogues.size(), 7u);
  EXPECT_EQ(ReadThrough(), "lvl_06_good_03");
  // Released by the last line itself, before any frame runs; the change of world comes later,
  // under the fade.
  EXPECT_FALSE(pc->stopMoving);
  EXPECT_TRUE(Active("Scene Camera"));
  EXPECT_FALSE(Active("Good World"));
  Seconds(2);  // the fade's covered moment
  EXPECT_EQ(t.scene().FindPath("Scene Camera"), nullptr);
  EXPECT_TRUE(Active("Good World"));
  EXPECT_FALSE(Active("Evil World"));
  EXPECT_EQ(Picture("Head"), "sprites/hero/head.png#part");
  // The evil side sets this to 2000, so staying below it shows that the good side leaves the meter
  // unturned.
  EXPECT_LT(game::Level(t.engine).meter()->BadPercentage, 2000);
  six->ActivateNewBar();
  EXPECT_FLOAT_EQ(MeterOpacity(), 1);
  EXPECT_EQ(MeterPortrait(), "sprites/portraits/hero.png");
}

TEST_F(LevelSix, SideChosenByTheSumOfStoredVerdicts) {
  // Start is not used here, as each pass needs its own reset of the progress before the verdicts
  // are stored.
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
  struct Case {
    int good;
    bool bad;
  };
  // 2 and 3 sit on either side of the limit; 0 and 5 show that nothing changes further out.
  for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{5, false}}) {
    SCOPED_TRACE(c.good);
    t.engine.Get<Progress>().ResetEverything();  // a fresh install each time
    for (int level = 1; level <= c.good; ++level) t.engine.Get<Progress>().ChangeLevelValue(level, 1);
    ASSERT_TRUE(t.engine.LoadSceneNow("Level Six Test"));
    t.Frames(2, kDt);
    // Cleared on each pass; otherwise the ending logged by an earlier case would upset the checks
    // below.
    Log::ClearLines();
    auto* script = t.scene().FindPath("Sixth Level")->GetComponent<LevelSixController>();
    script->Trigger();
    EXPECT_EQ(script->isBad, c.bad);
    EXPECT_TRUE(Log::Contains(std::to_string(c.good)));
    EXPECT_TRUE(Log::Contains(c.bad ? "Kötü son" : "Güzel son"));
    EXPECT_FALSE(Log::Contains(c.bad ? "Güzel son" : "Kötü son"));
  }
}

TEST_F(LevelSix, EvilSideChangesTheHeroAndTurnsTheMeter) {
  Start(2);
  six->ActivateNewBar();  // before the side is taken: the meter's own portrait
  EXPECT_EQ(MeterPortrait(), "sprites/portraits/hero.png");
  six->Trigger();
  EXPECT_TRUE(six->isBad);
  EXPECT_TRUE(Log::Contains("Kötü son"));
  Seconds(5.1f);
  EXPECT_EQ(ReadThrough(), "lvl_06_evil_01");
  EXPECT_FALSE(pc->stopMoving);
  // The fade that brings the double starts 6 s after the last line; it covers the screen 0.8 s in.
  Seconds(6.5f);
  EXPECT_FALSE(Active("Double"));
  Seconds(0.4f);
  EXPECT_TRUE(Active("Double"));
  EXPECT_FALSE(box->showing());
  EXPECT_FALSE(pc->stopMoving);
  Seconds(1);
  ASSERT_TRUE(box->showing());
  EXPECT_TRUE(pc->stopMoving);  // held from the second conversation on
  // Copied, so that the speakers can be checked apart from what the box goes on to do.
  const auto second = box->dialogues;
  ASSERT_EQ(second.size(), 7u);
  // The two heads alternate here: the hero is talking with his double.
  EXPECT_EQ(second[1].who, game::Level(t.engine).assets()->badCharacterHead);
  EXPECT_EQ(second[2].who, game::Level(t.engine).assets()->goodCharacterHead);

  // Taken before the conversation ends, because its last line moves the hero offstage, and he has
  // to come back to this spot.
  const Vec2 stood = hero->position().xy();
  EXPECT_EQ(ReadThrough(), "lvl_06_evil_03");
  EXPECT_EQ(hero->position().xy(), Vec2(137, 20));  // offstage while the double is shown
  EXPECT_TRUE(Active("Double"));
  // At 1.5 s the fade, due to cover the screen at 1 + 0.8 = 1.8 s, has not yet hidden the scene.
  // The hero has dropped from y = 20 to the ledge at 19.5.
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(hero->position().x, 137);  // stands on the offstage ledge until the fade
  EXPECT_NEAR(hero->position().y, 19.5, 0.05);
  Seconds(0.5f);  // the fade 1 s after the line covers the screen 0.8 s later
  EXPECT_FALSE(Active("Double"));
  EXPECT_NEAR(hero->position().x, stood.x, 1e-3);
  EXPECT_NEAR(hero->position().y, stood.y, 0.05);
  // The separate eyes go as the head and the other five parts change their pictures.
  EXPECT_FALSE(Active(kHero + "/Rig/Head/EyeNear"));
  EXPECT_FALSE(Active(kHero + "/Rig/Head/EyeFar"));
  EXPECT_EQ(Picture("Head"), "sprites/hero/head_bad.png#part");
  EXPECT_EQ(Picture("Body"), "sprites/hero/body_evil.png#part");
  EXPECT_EQ(Picture("ArmBack"), "sprites/hero/arm_back_evil.png#part");
  EXPECT_EQ(Picture("ArmFront"), "sprites/hero/arm_front_evil.png#part");
  EXPECT_EQ(Picture("LegBack"), "sprites/hero/leg_back_evil.png#part");
  EXPECT_EQ(Picture("LegFront"), "sprites/hero/leg_front_evil.png#part");
  EXPECT_TRUE(pc->stopMoving);

  // Unlike the earlier conversations, the last one leaves the hero held for another 1.5 s: still
  // held at 1.4, free at 1.6.
  Seconds(3.1f);
  EXPECT_EQ(ReadThrough(), "lvl_06_evil_10");
  EXPECT_TRUE(pc->stopMoving);
  Seconds(1.4f);
  EXPECT_TRUE(pc->stopMoving);
  Seconds(0.2f);
  EXPECT_FALSE(pc->stopMoving);
  // He can move before the worlds are swapped; a second later the camera is destroyed and the evil
  // world is on.
  EXPECT_TRUE(Active("Scene Camera"));
  Seconds(1);
  EXPECT_EQ(t.scene().FindPath("Scene Camera"), nullptr);
  EXPECT_TRUE(Active("Evil World"));
  EXPECT_FALSE(Active("Good World"));
  EXPECT_FLOAT_EQ(game::Level(t.engine).meter()->BadPercentage, 2000);
  EXPECT_FLOAT_EQ(game::Level(t.engine).meter()->GoodPercentage, 0);
  EXPECT_NEAR(hero->position().x, stood.x, 0.05);

  // The same call as at the start of the test, now with the bad portrait because the side has been
  // taken.
  six->ActivateNewBar();
  EXPECT_FLOAT_EQ(MeterOpacity(), 1);
  EXPECT_EQ(MeterPortrait(), "sprites/portraits/hero_bad.png");
}

TEST_F(LevelSix, SecondTriggerStartsNoSecondChain) {
  Start(4);
  six->Trigger();
  six->Trigger();
  EXPECT_EQ(Log::Count("Güzel son"), 1u);
  Seconds(5.1f);
  // At 5.1 s the first conversation is due. A second chain would have put its own behind it, so an
  // empty queue shows there is just one.
  EXPECT_EQ(box->queued(), 0u);
}

}  // namespace
