/*
 * Plays creatures, props and the hero against each other in a whole level and checks who dies,
 * which side of the meter moves, what is heard and whether a heart is lost. One table has a row
 * for each creature kind and another a row for each throw; single tests cover the special cases. A
 * test places its objects, advances some ticks so that contacts happen, then reads the level's
 * counters. Where an object may die on the way, a handle is usually kept, because it turns false
 * once the object is gone.
 */
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <string>

#include "game/core/GameManager.h"
#include "game/creatures/EnemyEntity.h"
#include "game/creatures/FriendlyEntity.h"
#include "game/creatures/MoralityWorld.h"
#include "game/creatures/WorldRules.h"
#include "game/player/CarrierManager.h"
#include "game/player/IKillable.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/CameraShake.h"

using namespace creaturetest;
using namespace game;
using platform::SceneObject;

namespace {

// One creature kind: its template, the two meter values after a single death from zero, and
// whether contact costs the hero a heart.
struct Kind {
  const char* templ;
  float good, bad;
  bool hurtsOnTouch;
};

// Morality already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MoralityTable : public Morality, public testing::WithParamInterface<Kind> {};

// Each kind's death: one "deathN", its meter move, the green blood, and the creature gone; and whether
// touching the hero costs a heart.
TEST_P(MoralityTable, DeathMovesTheMeterAndOnlyEnemiesHurtOnTouch) {
  const Kind k = GetParam();
  SceneObject& root = Spawn(k.templ, Vec2(5, 0));
  Ticks(1);
  // The killable part may sit on a child of the spawned root, so the handle follows the object
  // that carries it.
  auto creature = BodyObjectOf(root).handle();
  const size_t soundsBefore = Sounds().size();
  IKillable* victim = KillableOf(root);
  victim->OnDeath();
  victim->OnDeath();  // a second blow in the same frame counts once
  Ticks(1);
  EXPECT_FALSE(creature);
  EXPECT_FLOAT_EQ(Gm().GoodPercentage, k.good);
  EXPECT_FLOAT_EQ(Gm().BadPercentage, k.bad);
  auto sounds = Sounds();
  ASSERT_EQ(sounds.size(), soundsBefore + 1);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test that
  // accepts any numbered death sound.
  EXPECT_EQ(sounds.back().rfind("death", 0), 0u);
  EXPECT_EQ(Count("greenBloodParticle"), 1);

  // A fresh one of the same kind right against the hero.
  const int hearts = Gm().Heart;
  // The hero is brought from x = -8 and given a tick in his new place before the creature appears
  // beside him.
  Player().SetPosition(Vec3(0, 0.01f, 0));
  Ticks(1);
  SceneObject& again = Spawn(k.templ, Vec2(0.45f, 0.01f));
  auto touching = BodyObjectOf(again).handle();
  touching->SetPosition(Vec3(0.45f, 0.6f, 0));  // the butterfly has no gravity to bring it down
  Ticks(3);
  // Three ticks of contact cost one heart, not one for each tick.
  EXPECT_EQ(Gm().Heart, hearts - (k.hurtsOnTouch ? 1 : 0));
  EXPECT_TRUE(touching) << "a creature survives touching the hero";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MoralityTable,
    testing::Values(Kind{"creatures/Enemy", 10, 0, true}, Kind{"creatures/ReverseEnemy", 0, 10, true},
                    Kind{"creatures/Zombie", 10, 0, true}, Kind{"creatures/Gunner", 10, 0, false},
                    Kind{"creatures/Friendly", 0, 10, false}, Kind{"creatures/ReverseFriendly", 10, 0, false},
                    Kind{"creatures/Pet", 0, 10, false}, Kind{"creatures/Hopper", 0, 10, false},
                    Kind{"creatures/Frog", 0, 10, false}, Kind{"creatures/Butterfly", 0, 10, false}),
    [](const testing::TestParamInfo<Kind>& i) {
      // Cuts "creatures/Enemy" down to "Enemy", as GoogleTest allows no slash in a parameter name.
      std::string n = i.param.templ;
      return n.substr(n.find('/') + 1);
    });

TEST_F(Morality, AnEnemyTouchingAnInvulnerableHeroDoesNothing) {
  Player().SetPosition(Vec3(0, 0.01f, 0));
  Ticks(1);
  // At this distance the enemy's row in the table loses a heart, so here the flag alone must keep
  // all 10.
  Hero().isInvulnerable = true;
  Spawn("creatures/Enemy", Vec2(0.45f, 0.01f));
  Ticks(3);
  EXPECT_EQ(Gm().Heart, 10);
}

TEST_F(Morality, APetLeavesTheCarriersListWhenItDies) {
  auto* pet = scene().Find("Registered Pet")->GetComponent<Pet>();
  ASSERT_TRUE(game::Level(run.engine).carrier()->IsRegistered(*pet));
  // No tick runs before the next check, so the pet has to leave the list inside OnDeath, not when
  // its object is removed.
  pet->OnDeath();
  EXPECT_FALSE(game::Level(run.engine).carrier()->IsRegistered(*pet));
}

TEST_F(Morality, AFriendlyThrownHardIntoAnEnemyKillsItThenItselfWithOneShake) {
  SceneObject& friendly = Spawn("creatures/Friendly", Vec2(0, 0));
  auto enemy = Spawn("creatures/Enemy", Vec2(1.5f, 0)).handle();
  Ticks(1);
  // Drops shakes already running, so that the count at the end belongs to this throw.
  run.engine.Get<platform::CameraShake>().StopAll();
  Throw(*friendly.GetComponent<FriendlyEntity>(), 0.9f);
  // Ends on the tick the enemy dies, while the shake and the blood effects are still there to be
  // counted.
  for (int i = 0; i < 10 && enemy; ++i) Ticks(1);
  EXPECT_FALSE(enemy);
  EXPECT_EQ(scene().Find("Friendly"), nullptr);
  EXPECT_FLOAT_EQ(Gm().GoodPercentage, 10);
  EXPECT_FLOAT_EQ(Gm().BadPercentage, 10);
  EXPECT_EQ(Shakes(), 1);
  EXPECT_EQ(Count("greenBloodParticle"), 2);
}

// One throw at an enemy 1.5 units away: its strength, who dies of it and where both meter sides
// end up.
struct ThrowCase {
  const char* templ;
  float multiplier;
  bool enemyDies, selfDies;
  float good, bad;
};
class ThrownCreature : public Morality, public testing::WithParamInterface<ThrowCase> {};

// A thrown creature into an enemy, and the same throw with nothing but the ground to land on.
TEST_P(ThrownCreature, KillsAboveEightTenthsAndLandsHarmlesslyAtOrBelow) {
  const ThrowCase c = GetParam();
  auto thrown = Spawn(c.templ, Vec2(0, 0)).GetComponent<Carriable>()->handle<Carriable>();
  auto enemy = Spawn("creatures/Enemy", Vec2(1.5f, 0)).handle();
  Ticks(1);
  Throw(*thrown, c.multiplier);
  Ticks(12);
  EXPECT_EQ(!enemy, c.enemyDies);
  EXPECT_EQ(!thrown, c.selfDies);
  EXPECT_FLOAT_EQ(Gm().GoodPercentage, c.good);
  EXPECT_FLOAT_EQ(Gm().BadPercentage, c.bad);
  if (thrown) {
    EXPECT_FALSE(thrown->thrown()) << "its first contact ended the throw";
  }
}

// The limit is strict: 0.8 kills nobody, 0.81 kills both. A friendly then adds 10 good for the
// enemy and 10 bad for itself, while a reverse friendly adds 10 good twice, making 20. A pet kills
// nothing even at full strength.
INSTANTIATE_TEST_SUITE_P(Throws, ThrownCreature,
                         testing::Values(ThrowCase{"creatures/Friendly", 0.8f, false, false, 0, 0},
                                         ThrowCase{"creatures/Friendly", 0.81f, true, true, 10, 10},
                                         ThrowCase{"creatures/ReverseFriendly", 0.9f, true, true, 20, 0},
                                         ThrowCase{"creatures/ReverseFriendly", 0.5f, false, false, 0, 0},
                                         ThrowCase{"creatures/Pet", 1.0f, false, false, 0, 0}),
                         [](const testing::TestParamInfo<ThrowCase>& i) {
                           // Gives names such as Friendly_at_81. Adding a half rounds the product;
                           // cutting it off could turn 81 into 80 and clash with the row before.
                           std::string n = i.param.templ;
                           return n.substr(n.find('/') + 1) + "_at_" +
                                  std::to_string(static_cast<int>(i.param.multiplier * 100 + 0.5f));
                         });

// With no enemy in the way the ground is the first contact, so only the friendly's own death shows
// on the meter.
TEST_F(Morality, AFriendlyThrownHardIntoTheGroundStillDies) {
  SceneObject& friendly = Spawn("creatures/Friendly", Vec2(0, 0));
  Ticks(1);
  Throw(*friendly.GetComponent<FriendlyEntity>(), 0.9f);
  Seconds(0.6f);
  EXPECT_EQ(scene().Find("Friendly"), nullptr);
  EXPECT_FLOAT_EQ(Gm().BadPercentage, 10);
  EXPECT_FLOAT_EQ(Gm().GoodPercentage, 0);
}

TEST_F(Morality, TheKillZoneCostsAHeartEvenWhenInvulnerableAndRemovesCreaturesSilently) {
  // The floor ends at x = 20, so whatever is put at x = 30 falls into the zone.
  Spawn("props/KillZone", Vec2(30, -5));
  Ticks(1);
  Hero().isInvulnerable = true;
  Player().SetPosition(Vec3(30, -1, 0));
  Seconds(1);
  EXPECT_EQ(Gm().Heart, 9);

  Ticks(60);  // back at the checkpoint
  // Counted after the hero's own fall, so that only the enemy and the crate could add a sound.
  const size_t sounds = Sounds().size();
  auto enemy = Spawn("creatures/Enemy", Vec2(30, -1)).handle();
  auto crate = Spawn("props/Crate", Vec2(31, -1)).handle();
  Seconds(1);
  EXPECT_FALSE(enemy);
  EXPECT_FALSE(crate);
  EXPECT_EQ(Sounds().size(), sounds);
  EXPECT_EQ(Count("greenBloodParticle") + Count("woodDestroyParticle"), 0);
  EXPECT_FLOAT_EQ(Gm().GoodPercentage, 0);
  EXPECT_FLOAT_EQ(Gm().BadPercentage, 0);
  EXPECT_EQ(Gm().Heart, 9);
}

TEST_F(Morality, AnAppleIsOnlyForTheHero) {
  Spawn("props/Apple", Vec2(3, 0.5f));
  Spawn("creatures/Enemy", Vec2(3, 1.5f));  // falls through the apple onto the floor
  Seconds(1);
  ASSERT_NE(scene().Find("Apple"), nullptr);
  EXPECT_EQ(Gm().Apple, 0);
  // The enemy landed where the hero is about to stand, and its touch would disturb the pickup.
  scene().Destroy(*scene().Find("Enemy"));
  Player().SetPosition(Vec3(3, 0.01f, 0));
  Ticks(2);
  EXPECT_EQ(scene().Find("Apple"), nullptr);
  EXPECT_EQ(Gm().Apple, 1);
  EXPECT_EQ(Sounds().back(), "apple");
  EXPECT_EQ(Count("appleParticle"), 1);
}

// Unlike the kill zone, this counts as a real death: the fallen enemy moves the meter by 10
// towards good.
TEST_F(Morality, ADeathPointKillsTheHeroOnTouchAndAnyKillableFallingIn) {
  Spawn("props/DeathPoint", Vec2(4, 0));
  Spawn("creatures/Enemy", Vec2(4, 2));
  Seconds(1);
  EXPECT_EQ(scene().Find("Enemy"), nullptr);
  EXPECT_FLOAT_EQ(Gm().GoodPercentage, 10);
  Player().SetPosition(Vec3(4, 0.8f, 0));
  Seconds(0.3f);
  EXPECT_EQ(Gm().Heart, 9) << "touch and trigger in one step cost one heart";
}

TEST_F(Morality, ADestroyerRemovesItsObjectAfterItsTime) {
  SceneObject& o = scene().CreateObject("Short Lived");
  o.AddComponent<Destroyer>().destroyTime = 0.5f;
  // Checked at 0.45 s and 0.55 s, either side of the 0.5 s set above.
  Seconds(0.45f);
  EXPECT_NE(scene().Find("Short Lived"), nullptr);
  Seconds(0.1f);
  EXPECT_EQ(scene().Find("Short Lived"), nullptr);
}

}  // namespace
