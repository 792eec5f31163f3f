/*
 * Loads the shipped slime boss arena into an inline scene and checks the fight frame by frame. The
 * boss's animation states drive the sequence: it rests, takes off, hangs over a marked drop point,
 * falls, lands and rests again. Servants feed into it through the boss's health, since a dying
 * servant takes hit points from the boss, and the boss's death frees the pet at once and opens the
 * doors later through a timer. Tests run one frame after loading before they rely on a state, and
 * look objects up by path, because a reload or a death replaces or removes them.
 */
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/bosses/BossFlies.h"
#include "game/bosses/BossServant.h"
#include "game/bosses/SlimeBoss.h"
#include "game/core/GameAssets.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/player/Carriable.h"
#include "game/player/CarrierManager.h"
#include "game/player/Health.h"
#include "platform/animation/AnimationController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/physics/Body.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using game::BossFlies;
using game::BossServant;
using game::Health;
using game::SlimeBoss;
using platform::AnimationController;
using platform::Body;
using platform::SceneObject;
using json = nlohmann::json;

namespace {

using testsupport::kDt;

// The shipped arena on a floor, in a level with its interface and sounds.
struct ArenaFixture : testing::Test {
  testsupport::TestEngine run;

  void SetUp() override {
    // The box is 2 high around y = -1, so its top lies at y = 0; the landing checks for a height
    // below 0.2 depend on that.
    json floor = {{"name", "Floor"},
                  {"position", {9, -1, 0}},
                  {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {40, 2}}}}}}}};
    run.engine.scenes().AddInline(
        "Arena Test", {{"objects",
                        {{{"template", "templates/AudioManager.json"}},
                         {{"template", "templates/Level.json"}},
                         floor,
                         {{"template", "templates/bosses/SlimeBossArena.json"}, {"name", "Arena"}}}}});
    Reload();
  }
  // Loading the scene again gives a fresh boss with full health. A failed assertion here leaves
  // only this helper, not the test that called it.
  void Reload() { ASSERT_TRUE(run.engine.LoadSceneNow("Arena Test")); }

  // Gives null when nothing is at the path, which the death tests use to see that an object is
  // gone.
  SceneObject* Find(const std::string& path) { return run.scene().FindPath("Arena/" + path); }
  // Looks the boss up again on each call, so it stays valid across Reload, but it dereferences the
  // result and must not be called once the boss has been removed.
  SceneObject& BossObject() { return *Find("Slime Boss"); }
  SlimeBoss& Boss() { return *BossObject().GetComponent<SlimeBoss>(); }
  Health& BossHealth() { return *BossObject().GetComponent<Health>(); }
  AnimationController& Animator() { return *BossObject().GetComponent<AnimationController>(); }
  std::string State() { return Animator().CurrentState(); }

  // Frames until the boss's controller is in `state` (or the limit); seconds taken.
  float RunUntilState(const std::string& state, float limit) {
    // The state is tested before a frame is run, so a boss already in the state returns 0. On a
    // timeout the result is at least the limit, which is why callers assert that it is below the
    // limit they passed.
    float t = 0;
    while (State() != state && t < limit) {
      run.Frames(1, kDt);
      t += kDt;
    }
    return t;
  }
  // Counts sounds whose name begins with the prefix; rfind with position 0 can match only at the
  // start.
  int Plays(const std::string& prefix) {
    auto& played = run.engine.Get<platform::AudioSystem>().played();
    return static_cast<int>(std::count_if(played.begin(), played.end(),
                                          [&](const auto& p) { return p.name.rfind(prefix, 0) == 0; }));
  }
  void KillServant(SceneObject& s) {
    auto* servant = s.GetComponent<BossServant>();
    while (!s.IsDestroyed()) servant->OnDeath();
  }
};

TEST_F(ArenaFixture, TheRestBeforeAJumpIsTheHitPointsAtItsStartOverTwentyFive) {
  // The rest is health divided by 25: 60 / 25 = 2.4 s, 30 / 25 = 1.2 s and 10 / 25 = 0.4 s. In the
  // first case 40 damage follows once the rest has begun; measuring it then would give 20 / 25 =
  // 0.8 s, so 2.4 s shows that the value was fixed at the start.
  struct Case {
    float damageBeforeStart, expectedRest;
  };
  // The shipped boss has 60 hit points.
  for (Case c : {Case{0, 2.4f}, Case{30, 1.2f}, Case{50, 0.4f}}) {
    Reload();
    SCOPED_TRACE(c.damageBeforeStart);
    if (c.damageBeforeStart > 0) BossHealth().TakeDamage(c.damageBeforeStart);
    run.Frames(1, kDt);  // first frame: the rest begins
    EXPECT_EQ(State(), "Rest");
    // Damage during the rest does not shorten it: it was measured when it began.
    if (c.damageBeforeStart == 0) BossHealth().TakeDamage(40);
    const float rest = RunUntilState("TakeOff", 5);
    // The rest ends on a frame boundary and the state change is seen between frames, so a few
    // frames of slack are allowed.
    EXPECT_NEAR(rest, c.expectedRest, 2.5f * kDt);
  }
}

TEST_F(ArenaFixture, AFullCycleJumpsHangsOverALitPointFallsLandsAndRestsAgain) {
  run.Frames(1, kDt);
  auto& body = *BossObject().GetComponent<Body>();
  ASSERT_LT(RunUntilState("TakeOff", 3), 3.0f);
  ASSERT_LT(RunUntilState("Rising", 1), 1.0f);
  EXPECT_GT(body.velocity().y, 5) << "the take-off pushed it up";

  ASSERT_LT(RunUntilState("Hang", 2), 2.0f);
  EXPECT_TRUE(body.IsKinematic());
  EXPECT_TRUE(Boss().isFalling);
  SceneObject* lit = Boss().currentShadow();
  ASSERT_NE(lit, nullptr);
  EXPECT_TRUE(lit->activeSelf());
  // Counting all three markers shows that the other two are dark, which looking at the current one
  // alone would not.
  int litCount = 0;
  for (const char* m : {"Markers/Left", "Markers/Middle", "Markers/Right"}) litCount += Find(m)->activeSelf();
  EXPECT_EQ(litCount, 1);
  const std::string side = lit->name();
  SceneObject* point = Find("Drop Points/" + side);
  EXPECT_NEAR(BossObject().position().x, point->position().x, 1e-4);
  EXPECT_NEAR(BossObject().position().y, point->position().y, 1e-4);

  run.Frames(static_cast<int>(4.8f / kDt), kDt);
  EXPECT_TRUE(body.IsKinematic()) << "still hanging just before 5 s";
  EXPECT_NEAR(BossObject().position().y, point->position().y, 1e-3);
  // Taken while the boss still hangs, so that the one extra sound can only come from the fall and
  // landing.
  const int bombs = Plays("bomb");
  ASSERT_LT(RunUntilState("Land", 3), 3.0f);
  EXPECT_FALSE(body.IsKinematic());
  EXPECT_FALSE(Boss().isFalling);
  EXPECT_EQ(Plays("bomb"), bombs + 1);
  EXPECT_NEAR(BossObject().position().x, point->position().x, 0.05) << "fell onto the marked spot";
  EXPECT_LT(BossObject().position().y, 0.2);
  EXPECT_TRUE(lit->activeSelf()) << "the marker stays lit until the next take-off";

  ASSERT_LT(RunUntilState("Rest", 2), 2.0f);
  // The boss is still at full health, so this rest takes 2.4 s and fits the limit of 3.
  ASSERT_LT(RunUntilState("TakeOff", 3), 3.0f) << "leaving the landing starts the next rest";
  ASSERT_LT(RunUntilState("Rising", 1), 1.0f);
  EXPECT_FALSE(lit->activeSelf()) << "the take-off puts the marker out";
}

// No hero nearby, so the servants sit still; one waits under each drop point. The boss's landing ray
// passes through servants, so if it came to rest on one it would hang there for good.
TEST_F(ArenaFixture, ServantsSittingUnderTheDropPointsDoNotHoldTheBossUp) {
  auto& servants = *Find("Servants");
  const char* points[] = {"Drop Points/Left", "Drop Points/Middle", "Drop Points/Right"};
  // Moves three of the six servants, one to each point, so whichever point is drawn has a servant
  // beneath it.
  for (int i = 0; i < 3; ++i)
    servants.children()[i]->SetPosition(platform::Vec2{Find(points[i])->position().x, 0.0f});
  run.Frames(1, kDt);
  int landings = 0;
  std::string last = State();
  // Three cycles spend 3 * (2.4 + 5) = 22.2 s resting and hanging, which leaves nearly 8 s for the
  // jumps and falls. A boss stuck on a servant runs into the limit and fails the count below.
  for (float t = 0; t < 30 && landings < 3; t += kDt) {
    run.Frames(1, kDt);
    // Landing lasts more than one frame, so only the change into the state counts.
    if (State() == "Land" && last != "Land") {
      ++landings;
      EXPECT_LT(BossObject().position().y, 0.2) << "down on the floor, not on a servant's head";
    }
    last = State();
  }
  EXPECT_EQ(landings, 3);
  EXPECT_EQ(servants.children().size(), 6u) << "the servants are passed through, not crushed";
}

TEST_F(ArenaFixture, EachServantCostsTheBossExactlyTenHoweverItDies) {
  run.Frames(1, kDt);
  struct Case {
    float maxHealth;
    int blowsToKill;  // 0: killed by damage to its Health, not by blows
  };
  auto& servants = *Find("Servants");
  // The blow counts fit 3 hit points a blow, rounded up: 3 takes one, 6 takes two and 10 takes
  // four.
  const std::array<Case, 4> cases{Case{3, 1}, Case{6, 2}, Case{10, 4}, Case{6, 0}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    SceneObject& s = *servants.children()[i];
    auto& h = *s.GetComponent<Health>();
    auto& servant = *s.GetComponent<BossServant>();
    h.maxHealth = cases[i].maxHealth;
    h.SetEnabled(false);
    h.SetEnabled(true);  // refills to the new maximum
    // Read anew for each servant, because the boss loses 10 each time: 60, 50, 40, 30. It ends at
    // 20 and survives, so no death sound of its own enters the count below.
    const float before = BossHealth().GetHealth();
    if (cases[i].blowsToKill == 0) {
      h.TakeDamage(100);
    } else {
      // Delivers all blows but the last; with one blow to kill, the loop is skipped.
      for (int b = 1; b < cases[i].blowsToKill; ++b) {
        servant.OnDeath();
        EXPECT_FALSE(s.IsDestroyed()) << "survives blow " << b;
        EXPECT_FLOAT_EQ(BossHealth().GetHealth(), before);
      }
      servant.OnDeath();
    }
    EXPECT_TRUE(s.IsDestroyed());
    EXPECT_FLOAT_EQ(BossHealth().GetHealth(), before - 10);
    // Blows that reach it before it is removed cost the boss nothing more.
    if (cases[i].blowsToKill) servant.OnDeath();
    EXPECT_FLOAT_EQ(BossHealth().GetHealth(), before - 10);
  }
  run.Frames(1, kDt);
  // Destroyed servants leave the list of children only when a frame has run: 6 - 4 = 2.
  EXPECT_EQ(servants.children().size(), 2u);
  EXPECT_EQ(Plays("death"), (1 + 2 + 4) + 3)
      << "a sound for every blow, also a late one; none for a plain health loss";
}

TEST_F(ArenaFixture, TheThreeDropPointsAreEquallyLikelyAndMayRepeat) {
  run.Frames(1, kDt);
  auto& flies = *BossObject().GetComponent<BossFlies>();
  std::map<std::string, int> counts;
  int repeats = 0;
  std::string last;
  constexpr int kDraws = 3000;
  for (int i = 0; i < kDraws; ++i) {
    // Entering the state directly makes one draw, moving the boss and lighting a marker, without
    // playing a whole jump cycle for each.
    flies.StateEntered(BossObject());
    const std::string side = Boss().currentShadow()->name();
    const float x = BossObject().position().x;
    EXPECT_NEAR(x, Find("Drop Points/" + side)->position().x, 1e-4);
    ++counts[side];
    repeats += side == last;
    last = side;
  }
  ASSERT_EQ(counts.size(), 3u);
  for (auto& [side, n] : counts) EXPECT_NEAR(n, kDraws / 3, 90) << side;  // about 3.5 standard deviations
  // Even counts alone would also pass a picker that avoids the previous point. Independent draws
  // repeat it about once in three, 1000 of 3000 with a standard deviation near 26, so 120 leaves
  // over four deviations.
  EXPECT_NEAR(repeats, kDraws / 3, 120);
}

TEST_F(ArenaFixture, DeathWhileHangingDestroysTheMarkerAndTheReleaseFindsNothing) {
  run.Frames(1, kDt);
  ASSERT_LT(RunUntilState("Hang", 6), 6.0f);
  SceneObject* marker = Boss().currentShadow();
  ASSERT_NE(marker, nullptr);
  // Handles are taken before the kill because they can still be tested after the objects are
  // removed, when the raw pointers no longer can.
  auto markerHandle = marker->handle();
  auto bossHandle = BossObject().handle();
  // Copied now, since the pet must appear where the boss died. Only x and y are taken over; the
  // pet keeps its own depth.
  const platform::Vec3 where = BossObject().position();
  SceneObject& pet = *Find("Pet");
  const float petDepth = pet.position().z;
  EXPECT_FALSE(pet.activeSelf());

  BossHealth().TakeDamage(1000);
  // No frame has run since the damage, so the pet is released within the TakeDamage call itself.
  EXPECT_TRUE(pet.activeSelf()) << "the pet is free at once";
  EXPECT_NEAR(pet.position().x, where.x, 1e-4);
  EXPECT_NEAR(pet.position().y, where.y, 1e-4);
  EXPECT_FLOAT_EQ(pet.position().z, petDepth);
  auto* carriable = pet.GetComponent<game::Carriable>();
  ASSERT_NE(carriable, nullptr);
  EXPECT_TRUE(game::Level(run.engine).carrier()->IsRegistered(*carriable))
      << "the freed pet can be picked up";
  EXPECT_EQ(Plays("death"), 1);
  run.Frames(1, kDt);
  EXPECT_FALSE(bossHandle);
  EXPECT_FALSE(markerHandle);

  // The release timer and the rest timer fire into nothing; the doors open at 2 s.
  run.Frames(static_cast<int>(1.9f / kDt), kDt);
  EXPECT_TRUE(Find("Entry Door")->activeSelf());
  EXPECT_TRUE(Find("Exit Door")->activeSelf());
  EXPECT_FALSE(game::DialogueManager::Controller(run.engine)->showing());
  // Brings the time since death from about 1.9 s to 2.1 s, across the 2 s at which the doors open
  // and the dialogue starts.
  run.Frames(static_cast<int>(0.2f / kDt), kDt);
  EXPECT_FALSE(Find("Entry Door")->activeSelf());
  EXPECT_FALSE(Find("Exit Door")->activeSelf());
  // The hero's two lines, with the good portrait.
  auto& box = *game::DialogueManager::Controller(run.engine);
  ASSERT_TRUE(box.showing());
  ASSERT_EQ(box.dialogues.size(), 2u);
  EXPECT_EQ(box.dialogues[0].key, "lvl_04_good_01");
  EXPECT_EQ(box.dialogues[1].key, "lvl_04_good_02");
  EXPECT_EQ(box.dialogues[1].who, game::Level(run.engine).assets()->goodCharacterHead);
  EXPECT_FALSE(box.dialogues[0].onContinue);
  // About 6.1 s have now passed since the death, longer than the 5 s hang, so its release timer
  // has had time to run out.
  run.Frames(static_cast<int>(4 / kDt), kDt);
  for (const char* m : {"Markers/Left", "Markers/Middle", "Markers/Right"})
    if (SceneObject* o = Find(m)) {
      EXPECT_FALSE(o->activeSelf());
    }
  EXPECT_EQ(Plays("death"), 1);
}

TEST_F(ArenaFixture, ABossWithoutAPetDiesResting) {
  // Cleared after loading but before the first frame, so the boss has no pet to hide when it
  // starts.
  Boss().petInMyStomach = {};
  run.Frames(1, kDt);
  EXPECT_TRUE(Find("Pet")->activeSelf()) << "a pet that is not the boss's stays as it is";
  for (auto* s : std::vector<SceneObject*>{Find("Servants/Servant 1"), Find("Servants/Servant 2"),
                                           Find("Servants/Servant 3"), Find("Servants/Servant 4"),
                                           Find("Servants/Servant 5"), Find("Servants/Servant 6")})
    KillServant(*s);
  // The sixth servant's death takes the last 10 hit points; the frame then removes the boss, so
  // the lookup finds nothing.
  run.Frames(1, kDt);
  EXPECT_EQ(Find("Slime Boss"), nullptr) << "six servants are the boss's 60 hit points";
  run.Frames(static_cast<int>(2.1f / kDt), kDt);
  EXPECT_FALSE(Find("Entry Door")->activeSelf());
  EXPECT_FALSE(Find("Exit Door")->activeSelf());
}

}  // namespace
