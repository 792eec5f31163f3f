/*
 * Drives a talking villager through the real level setup: the hero is moved about, keys are
 * queued, frames are stepped, and the outcome is read from the scene, the dialogue box and the
 * meter. The base fixture loads the level and caches pointers to the villager and the dialogue
 * box, which the tests then share. Two derived fixtures add a death observer with its crusher, and
 * a one-line trigger, by filling `more` before the base set-up loads the scene. The villager can
 * be destroyed in mid-test, so after a death the checks look it up by name instead of using the
 * cached pointer.
 */
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <algorithm>

#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/dialogue/DeathObserver.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/dialogue/Language.h"
#include "game/dialogue/NPCController.h"
#include "game/player/Health.h"
#include "game/player/PlayerLevel.h"
#include "game/world/Crusher.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

using game::DialogueController;
using game::NPCController;
using namespace platform;
using playertest::PlayerLevel;

namespace {

// The shipped villager at x = 4 (its talk area reaches from about x = 1.4 to 5.8), the hero at x = 0,
// and a carriable lost child far away.
class Villager : public PlayerLevel {
 protected:
  void SetUp() override {
    json extra = json::array({
        {{"name", "Villager"},
         {"template", "templates/dialogue/Villager.json"},
         {"position", {4, 1}},
         {"fields", {{"NPCController", {{"myLostChild", "Lost Child"}}}}}},
        playertest::PropAt("Lost Child", 20),
    });
    // Derived fixtures fill `more` before calling this set-up; anything pushed after Load would
    // not be in the scene.
    for (auto& o : more) extra.push_back(o);
    Load(extra);
    game::Language::SetLanguage("en");
    npc = t.scene().Find("Villager")->GetComponent<NPCController>();
    box = game::DialogueManager::Controller(t.engine);
    ASSERT_NE(box, nullptr);
    marker = t.scene().FindPath("Villager/Interact");
    camera = t.scene().FindPath("Villager/Camera");
    Log::ClearLines();
  }
  // Press and release get a frame each, so two taps in a row are two separate presses and not one
  // held key.
  void Tap(Key k) {
    input->QueueKey(k, true);
    Frames(1);
    input->QueueKey(k, false);
    Frames(1);
  }
  // Teleports the hero just above y = 0, then steps five frames so that triggers and the villager
  // can react before the caller checks.
  void HeroTo(float x) {
    player->SetPosition(Vec3(x, 0.01f, 0));
    Frames(5);
  }
  bool Open() const { return box->object().activeInScene(); }
  int Played(const std::string& name) {
    const auto& all = t.engine.Get<AudioSystem>().played();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const auto& p) { return p.name == name; }));
  }

  json more = json::array();
  NPCController* npc = nullptr;
  DialogueController* box = nullptr;
  SceneObject* marker = nullptr;
  SceneObject* camera = nullptr;
};

TEST_F(Villager, TalksWhenAskedInsideItsAreaHoldsTheHeroAndLetsGoAfterTheLastLine) {
  EXPECT_FALSE(marker->activeSelf());
  Tap(Key::X);  // outside the area
  EXPECT_FALSE(Open());

  HeroTo(2.5f);
  EXPECT_TRUE(npc->isDialogueReady);
  EXPECT_TRUE(marker->activeSelf());
  Tap(Key::X);
  ASSERT_TRUE(Open());
  EXPECT_EQ(box->npc.get(), npc);
  EXPECT_EQ(box->currentKey(), "npc_villager_01") << "the press that opened it must not skip a line";
  EXPECT_TRUE(pc->stopMoving);
  EXPECT_TRUE(npc->isTalking);
  EXPECT_TRUE(camera->activeSelf());
  EXPECT_FALSE(marker->activeSelf()) << "hidden on the next stay";

  const float x = player->position().x;
  // D is held for 20 frames, then released, so that a walk would show in x and the key does not
  // leak into the steps below.
  input->QueueKey(Key::D, true);
  Frames(20);
  input->QueueKey(Key::D, false);
  EXPECT_NEAR(player->position().x, x, 1e-3) << "the hero walked while talking";

  Tap(Key::X);  // the talk key again goes on from the line on show
  EXPECT_EQ(box->currentKey(), "npc_villager_02");
  // The conversation has four lines: the tap above reached the second, these two reach the third
  // and fourth, and the X after them closes the box.
  Tap(Key::Return);
  Tap(Key::Return);
  Tap(Key::X);  // closes on the last line; the same press starts nothing new
  EXPECT_FALSE(Open());
  EXPECT_FALSE(pc->stopMoving);
  EXPECT_FALSE(npc->isTalking);
  EXPECT_FALSE(camera->activeSelf());
  Frames(3);
  EXPECT_TRUE(marker->activeSelf());

  HeroTo(-3);
  EXPECT_FALSE(npc->isDialogueReady);
  EXPECT_FALSE(marker->activeSelf());
  // Clicked while the marker is hidden and the hero is outside; neither this click nor the key
  // press may open the box.
  t.scene().FindPath("Villager/Interact/Talk/Talk Button")->GetComponent<Button>()->Click();
  Tap(Key::X);
  EXPECT_FALSE(Open());

  HeroTo(2.5f);  // the marker's button talks too
  t.scene().FindPath("Villager/Interact/Talk/Talk Button")->GetComponent<Button>()->Click();
  EXPECT_TRUE(Open());
}

TEST_F(Villager, TheLostChildWithinTwoUnitsEvenForOneFrameCompletesTheQuestOnce) {
  SceneObject& child = *t.scene().Find("Lost Child");
  const Vec3 home = npc->object().position();
  // Exactly 2.0 must not complete the quest, so the reach is a strict bound.
  child.SetPosition(Vec3(home.x + 2.0f, home.y, 7));  // exactly 2.0 in the plane, far in depth
  Frames(1);
  EXPECT_FALSE(npc->isQuestCompleted);

  // The child may be destroyed during the next frame, so a handle is tested before it is moved
  // again; the plain reference could dangle by then.
  Handle<SceneObject> flying = child.handle();
  child.SetPosition(Vec3(home.x - 1.9f, home.y, 0));  // one frame within reach, in flight
  Frames(1);
  // A child that is still there flies on out of reach, so the quest cannot be completed by a later
  // frame finding it near.
  if (flying) flying->SetPosition(Vec3(home.x - 12, home.y, 0));
  Frames(2);
  EXPECT_TRUE(npc->isQuestCompleted);
  EXPECT_FALSE(npc->myLostChild);
  EXPECT_EQ(t.scene().Find("Lost Child"), nullptr);
  EXPECT_EQ(carrier->carrierState, game::CarrierState::Empty);
  EXPECT_FLOAT_EQ(game::Level(t.engine).meter()->GoodPercentage, 15);
  // Half a minute's worth of nothing is not needed: 30 more frames show that the 15 is not paid
  // again.
  Frames(30);
  EXPECT_FLOAT_EQ(game::Level(t.engine).meter()->GoodPercentage, 15);

  HeroTo(2.5f);
  Tap(Key::X);
  EXPECT_EQ(box->currentKey(), "npc_villager_thanks_01");
  EXPECT_EQ(box->maxIndex, 2);
}

TEST_F(Villager, SurvivesThreeBlowsAndDiesOfTheFourthTowardsTheMoon) {
  game::Health& health = *npc->health;
  // Each call costs 3 health, seen as 7, 4, 1. The fourth finds 1 left, which does not cover
  // another 3, and the villager dies.
  for (float left : {7.0f, 4.0f, 1.0f}) {
    npc->OnDeath();
    Frames(1);
    EXPECT_FLOAT_EQ(health.GetHealth(), left);
    EXPECT_NE(t.scene().Find("Villager"), nullptr);
  }
  EXPECT_EQ(Played("death1"), 0);
  npc->OnDeath();
  Frames(1);
  EXPECT_EQ(t.scene().Find("Villager"), nullptr);
  EXPECT_EQ(Played("death1"), 1);
  EXPECT_FLOAT_EQ(game::Level(t.engine).meter()->BadPercentage, 20);

  // Its quest died with it.
  t.scene().Find("Lost Child")->SetPosition(Vec3(4, 1, 0));
  // The child now lies where the villager stood, well within the two units that would have
  // completed the quest; it stays in the scene and earns nothing.
  Frames(3);
  EXPECT_FLOAT_EQ(game::Level(t.engine).meter()->GoodPercentage, 0);
  EXPECT_NE(t.scene().Find("Lost Child"), nullptr);
}

TEST_F(Villager, KilledDuringItsOwnConversationTheLinesGoOnAndTheHeroIsFreedAtTheEnd) {
  HeroTo(2.5f);
  Tap(Key::X);
  ASSERT_TRUE(Open());
  // Kills at once, without the blows that OnDeath counts. From here `npc` must not be used, as its
  // object is gone after the frames below.
  npc->OnReallyDead();
  Frames(2);
  EXPECT_EQ(t.scene().Find("Villager"), nullptr);
  EXPECT_TRUE(Open());
  EXPECT_TRUE(pc->stopMoving);
  // One press for each of the four lines; the last has to free the hero although the villager that
  // held him no longer exists.
  for (int i = 0; i < 4; ++i) Tap(Key::Return);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(pc->stopMoving);
}

class WatchedVillager : public Villager {
 protected:
  // Both objects must be in `more` before the base set-up runs, since that is what loads the
  // scene. The observer refers to the villager by its scene name.
  void SetUp() override {
    more.push_back(
        {{"name", "Crusher"}, {"template", "templates/world/Crusher.json"}, {"position", {-20, 0}}});
    more.push_back({{"name", "Observer"},
                    {"components", {{{"type", "DeathObserver"}, {"fields", {{"killable", "Villager"}}}}}}});
    Villager::SetUp();
  }
};

TEST_F(WatchedVillager, ItsDeathCompletesTheCrusherQuestWithinACheckAndAgainEveryCheck) {
  auto* crusher = t.scene().Find("Crusher")->GetComponent<game::Crusher>();
  std::vector<double> completions;
  // Keeps the game time of each completion, so that both the first delay and the spacing can be
  // measured.
  crusher->onQuestFinished.AddListener([&] { completions.push_back(t.engine.time().time); });
  Seconds(4);
  EXPECT_TRUE(completions.empty());
  const double died = t.engine.time().time;
  npc->OnReallyDead();
  Seconds(6.1f);
  ASSERT_GE(completions.size(), 4u);
  // The death falls somewhere between two checks, so the first completion may come at once or up
  // to one interval later; 0.02 s allows for frame steps.
  EXPECT_LE(completions[0] - died, game::DeathObserver::kCheckInterval + 0.02);
  for (size_t i = 1; i < completions.size(); ++i)
    EXPECT_NEAR(completions[i] - completions[i - 1], game::DeathObserver::kCheckInterval, 0.02);
  // Four or more completions have fired by now, yet the counter reads 2/2.
  EXPECT_EQ(crusher->questCounter->text, "2/2");
}

class TriggeredLines : public Villager {
 protected:
  // The sign is a trigger box 1 wide and 2 high around x = -6, away from the villager's talk area,
  // and holds a single line.
  void SetUp() override {
    more.push_back(
        {{"name", "Sign"},
         {"position", {-6, 1}},
         {"layer", 2},
         {"components",
          {{{"type", "BoxCollider"}, {"fields", {{"size", {1, 2}}, {"isTrigger", true}}}},
           {{"type", "DialogueTrigger"}, {"fields", {{"dialogues", {{{"key", "sandbox_crusher_01"}}}}}}}}}});
    more.push_back(playertest::PropAt("Crate", 20));
    Villager::SetUp();
  }
};

TEST_F(TriggeredLines, ADialogueTriggerSpeaksOnceForTheHeroAndNeverForACreature) {
  // The crate rests inside the trigger for ten frames and must neither open the box nor use up the
  // sign.
  t.scene().Find("Crate")->SetPosition(Vec3(-6, 1, 0));
  Frames(10);
  EXPECT_FALSE(Open());
  EXPECT_NE(t.scene().Find("Sign"), nullptr);

  HeroTo(-6);
  EXPECT_TRUE(Open());
  EXPECT_EQ(box->currentKey(), "sandbox_crusher_01");
  EXPECT_EQ(t.scene().Find("Sign"), nullptr);
  // The sign's one line is also its last, so this closes the box. The hero then leaves and returns
  // to show that nothing is left to set off.
  box->NextDialogue();
  HeroTo(0);
  HeroTo(-6);
  EXPECT_FALSE(Open());
}

}  // namespace
