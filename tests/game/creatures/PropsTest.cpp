/*
 * Throws crates, furniture, rocks, spears and bombs at enemies, the hero and heavy blocks in a
 * test world, then checks who survived, the hero's hearts, the meter, the sounds and the camera
 * shakes. The tests hold handles rather than references, so whatever is destroyed along the way
 * shows up as a handle that tests false. The usual order is spawn, tick so the scene settles,
 * throw or explode, tick on, then check. Some bomb tests call the explosion directly, and one of
 * them follows the flash frame by frame through the volume's weight.
 */
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include "game/core/FuncTimer.h"
#include "game/creatures/MoralityWorld.h"
#include "game/creatures/Props.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/render/Sprite.h"

using namespace creaturetest;
using namespace game;

namespace {

struct Props : Morality {
  // The handle leads to the Carriable component, not to its object, and for a bomb the two end at
  // different moments. The template must hold a Carriable, since the pointer is used unchecked.
  platform::Handle<Carriable> Prop(const std::string& templ, Vec2 at) {
    return Spawn(templ, at).GetComponent<Carriable>()->handle<Carriable>();
  }
  platform::Handle<SceneObject> Enemy(Vec2 at) { return Spawn("creatures/Enemy", at).handle(); }
  // The hero stands still at x, off the others' way; returns its hearts.
  void HeroAt(float x) {
    Player().SetPosition(Vec3(x, 0.01f, 0));
    Ticks(1);
  }
  platform::PostProcessingVolume& Volume() {
    return *scene().Find("Bomb Post Processing")->GetComponent<platform::PostProcessingVolume>();
  }
};

// Killing and breaking are separate outcomes: a rock at 0.7 kills and stays whole, while a crate
// at 0.95 kills and breaks.
struct PropCase {
  const char* templ;
  float multiplier;
  bool kills, breaks;
};
// Uses WithParamInterface because Props already is a gtest fixture; TestWithParam would bring in
// testing::Test a second time.
class PropThreshold : public Props, public testing::WithParamInterface<PropCase> {};

// Each prop thrown into an enemy just above and at its threshold.
TEST_P(PropThreshold, ActsOnlyAboveItsThreshold) {
  const PropCase c = GetParam();
  auto prop = Prop(c.templ, Vec2(0, 0));
  auto enemy = Enemy(Vec2(1.9f, 0));
  Ticks(1);
  // Drops any shake begun during set-up, so the zero expected after a harmless throw speaks of the
  // throw alone.
  run.engine.Get<platform::CameraShake>().StopAll();
  Throw(*prop, c.multiplier);
  Ticks(15);
  EXPECT_EQ(!enemy, c.kills);
  EXPECT_EQ(!prop, c.breaks);
  EXPECT_FLOAT_EQ(Gm().GoodPercentage, c.kills ? 10 : 0);
  EXPECT_FLOAT_EQ(Gm().BadPercentage, 0) << "breaking a prop never moves the meter";
  // The bomb is left out because it goes by exploding, not by splintering. The std::string makes
  // this a comparison of text, not of two pointers.
  if (c.breaks && std::string(c.templ) != "props/Bomb") {
    EXPECT_EQ(Count("woodDestroyParticle"), 1);
  }
  if (!c.kills) {
    EXPECT_EQ(Shakes(), 0);
  }
  if (prop) {
    EXPECT_FALSE(prop->thrown()) << "its first contact ended the throw";
  }
}

// The limit itself is still harmless: furniture does nothing at 0.9 and both kills and breaks at
// 0.91.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, PropThreshold,
    testing::Values(PropCase{"props/Crate", 0.95f, true, true}, PropCase{"props/Crate", 0.9f, false, false},
                    PropCase{"props/Crate", 0.85f, false, false},
                    PropCase{"props/Furniture", 0.91f, true, true},
                    PropCase{"props/Furniture", 0.9f, false, false},
                    PropCase{"props/Rock", 0.7f, true, false}, PropCase{"props/Rock", 0.6f, false, false},
                    PropCase{"props/Spear", 0.5f, true, false}, PropCase{"props/Spear", 0.4f, false, false},
                    PropCase{"props/Bomb", 0.6f, true, true}, PropCase{"props/Bomb", 0.5f, false, false}),
    [](const testing::TestParamInfo<PropCase>& i) {
      // Test names allow no slash or dot, so props/Crate at 0.95 becomes Crate_at_95. Adding 0.5
      // rounds the product, which as a float may fall just short of the whole number and would
      // otherwise be cut down by one.
      std::string n = i.param.templ;
      return n.substr(n.find('/') + 1) + "_at_" +
             std::to_string(static_cast<int>(i.param.multiplier * 100 + 0.5f));
    });

TEST_F(Props, ACrateThrownHardIntoTheHeroBreaksAndSparesTheHero) {
  HeroAt(1.4f);
  auto crate = Prop("props/Crate", Vec2(0, 0));
  Ticks(1);
  Throw(*crate, 0.95f);
  Ticks(10);
  EXPECT_FALSE(crate);
  EXPECT_EQ(Gm().Heart, 10);
  // rfind from position 0 is a prefix test, so any sound whose name begins with crate will do.
  EXPECT_EQ(Sounds().back().rfind("crate", 0), 0u);
}

TEST_F(Props, ARockThatKilledCanBePickedUpAgainAndAThrowEndsAtItsFirstContact) {
  auto rock = Prop("props/Rock", Vec2(0, 0));
  auto first = Enemy(Vec2(1.7f, 0));
  Ticks(1);
  Throw(*rock, 0.7f);
  Ticks(15);
  EXPECT_FALSE(first);
  ASSERT_TRUE(rock);
  EXPECT_FALSE(rock->thrown());
  // Lying on the ground it harms nothing, even while another throw is under way.
  auto second = Enemy(rock->object().position().xy() + Vec2(0.9f, 0));
  Ticks(20);
  // Only the carrier's state is set; the rock's own throw has already ended. The rock must not
  // take another throw for its own.
  game::Level(run.engine).carrier()->carrierState = CarrierState::Throwing;
  Ticks(20);
  EXPECT_TRUE(second);
}

TEST_F(Props, ASpearKillsEveryKillableNearItsPointTheHeroIncludedWithOneShakeEach) {
  auto spear = Prop("props/Spear", Vec2(0, 0));
  auto a = Enemy(Vec2(2.2f, 0));
  auto b = Enemy(Vec2(3.6f, 0));  // within 1.5 of the point when it strikes a
  auto far = Enemy(Vec2(6, 0));
  Ticks(1);
  run.engine.Get<platform::CameraShake>().StopAll();
  Throw(*spear, 0.5f);
  // Stops on the tick that kills a, so b has to fall in that same tick. It stands 3.6 - 2.2 = 1.4
  // from a, while far is 3.8 away.
  for (int i = 0; i < 15 && a; ++i) Ticks(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(far);
  EXPECT_EQ(Shakes(), 2);
  EXPECT_TRUE(spear) << "a spear stays whole";

  // Thrown against a wall beside the hero, it costs the hero a heart.
  Floor(Vec2(11.2f, 1), Vec2(0.4f, 2), "Wall");
  HeroAt(11.9f);
  auto second = Prop("props/Spear", Vec2(9, 0));
  Ticks(1);
  Throw(*second, 0.5f);
  Ticks(15);
  EXPECT_EQ(Gm().Heart, 9);
}

TEST_F(Props, ABombKillsEveryKillableWithinRangeTheHeroIncludedAndVanishes) {
  auto bomb = scene().Find("Registered Bomb")->GetComponent<Bomb>()->handle<Bomb>();
  ASSERT_TRUE(game::Level(run.engine).carrier()->IsRegistered(*bomb));
  bomb->object().SetPosition(Vec3(0, 0, 0));
  auto near = Enemy(Vec2(1.3f, 0));
  auto inRange = Enemy(Vec2(3.2f, 0));
  auto outOfRange = Enemy(Vec2(5.5f, 0));
  HeroAt(-2.2f);
  Ticks(2);
  // Taken before the throw, because the bomb handle is empty after the explosion and could no
  // longer lead to the object.
  auto bombObject = bomb->object().handle();
  Throw(*bomb, 0.6f);
  // Stops as soon as the component is gone; ticking on regardless could use up the short time in
  // which the object is still there to check.
  for (int i = 0; i < 10 && bomb; ++i) Ticks(1);
  ASSERT_FALSE(bomb) << "the component goes at once";
  EXPECT_FALSE(near);
  EXPECT_FALSE(inRange);
  EXPECT_TRUE(outOfRange);
  EXPECT_EQ(Gm().Heart, 9);
  EXPECT_FLOAT_EQ(Gm().GoodPercentage, 20);
  ASSERT_TRUE(bombObject) << "its object stays for a moment";
  EXPECT_EQ(bombObject->GetComponentInChildren<platform::Sprite>(true), nullptr) << "no longer seen";
  EXPECT_EQ(Count("simpleSmokePFX"), 1);
  auto sounds = Sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "bomb"), sounds.end());
  Seconds(0.22f);
  EXPECT_FALSE(bombObject);
}

TEST_F(Props, ABombThrownSoftlyLandsAndCanBePickedUpAgain) {
  auto bomb = scene().Find("Registered Bomb")->GetComponent<Bomb>()->handle<Bomb>();
  bomb->object().SetPosition(Vec3(0, 0, 0));
  auto enemy = Enemy(Vec2(1.3f, 0));
  Ticks(2);
  Throw(*bomb, 0.4f);
  Ticks(20);
  EXPECT_TRUE(bomb);
  EXPECT_TRUE(enemy);
  EXPECT_TRUE(game::Level(run.engine).carrier()->IsRegistered(*bomb));
}

TEST_F(Props, TheFlashRisesInAFifteenthOfASecondFadesOverASecondAndOutlivesTheBomb) {
  auto bomb = Prop("props/Bomb", Vec2(0, 0));
  Ticks(1);
  auto& v = Volume();
  EXPECT_FLOAT_EQ(v.weight, 0);
  static_cast<Bomb&>(*bomb).OnDeath();  // content's explosion: no throw, no sound
  // Fetched while the bomb is still there, as the checks go on after it has been destroyed.
  const auto flash = static_cast<Bomb&>(*bomb).flash();
  EXPECT_TRUE(flash->isPostEffect);
  int framesToPeak = 0;
  for (int i = 0; i < 10 && !flash->postEffectDown; ++i) {
    run.Frames(1, 1.0f / 60);
    ++framesToPeak;
    if (!flash->postEffectDown) {
      // The weight grows by 15/60 a frame: 0.25, 0.5, 0.75. The fourth frame reaches 1 and already
      // takes the first step down, so it is checked after the loop instead.
      EXPECT_NEAR(v.weight, framesToPeak * 15.0f / 60, 1e-4) << "frame " << i;
    }
  }
  EXPECT_TRUE(flash->postEffectDown);
  EXPECT_EQ(framesToPeak, 4) << "full at 15 x 4/60; the same call starts the fall";
  EXPECT_NEAR(v.weight, 1 - 1.0f / 60, 1e-4);
  run.Frames(30, 1.0f / 60);
  EXPECT_FALSE(bomb);
  EXPECT_EQ(scene().Find("Bomb"), nullptr) << "the bomb is gone while the flash fades";
  // One step down in the peak frame and 30 here make 31, which leaves about 0.483.
  EXPECT_NEAR(v.weight, 1 - 31.0f / 60, 1e-3);
  auto loop = flash->timer.lock();
  ASSERT_TRUE(loop);
  EXPECT_FALSE(loop->isDestroyed);
  run.Frames(30, 1.0f / 60);  // about a second of fall in all
  EXPECT_FLOAT_EQ(v.weight, 0);
  EXPECT_FALSE(flash->postEffectDown);
  run.Frames(2, 1.0f / 60);
  EXPECT_TRUE(loop->isDestroyed) << "the loop ends itself once faded";
  auto sounds = Sounds();
  EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "bomb"), sounds.end());
}

TEST_F(Props, WithoutTheFlashVolumeABombExplodesWithoutAFlash) {
  scene().Find("Bomb Post Processing")->SetActive(false);
  auto bomb = Prop("props/Bomb", Vec2(0, 0));
  auto enemy = Enemy(Vec2(1.3f, 0));
  Ticks(1);
  const auto flash = static_cast<Bomb&>(*bomb).flash();
  static_cast<Bomb&>(*bomb).OnDeath();
  Ticks(2);
  EXPECT_FALSE(enemy);
  EXPECT_TRUE(flash->timer.expired()) << "no flash, no loop";
  EXPECT_FALSE(platform::Log::Contains("", platform::LogLevel::Error));
}

TEST_F(Props, AHeavyObjectBreaksWhenABombTouchesItButNotInABlastFromAfar) {
  auto blastProof = Spawn("props/HeavyObject", Vec2(4, 0)).handle();
  auto bomb = Prop("props/Bomb", Vec2(1.9f, 0));
  auto enemy = Enemy(Vec2(0.6f, 0));
  Ticks(1);
  static_cast<Bomb&>(*bomb).OnDeath();  // within range of the block, but not touching it
  Ticks(2);
  // The enemy's death proves that the bomb went off, so the block standing 2.1 away survived a
  // real blast.
  EXPECT_FALSE(enemy);
  EXPECT_TRUE(blastProof);
  EXPECT_EQ(Count("woodDestroyParticle"), 0);

  // A bomb merely dropped on it breaks it; the bomb itself is unharmed.
  auto dropped = Prop("props/Bomb", Vec2(4, 3));
  Seconds(1);
  EXPECT_FALSE(blastProof);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(Count("woodDestroyParticle"), 1);
}

TEST_F(Props, ABombThrownIntoAHeavyObjectExplodesAndBreaksIt) {
  auto block = Spawn("props/HeavyObject", Vec2(2.2f, 0)).handle();
  auto bomb = Prop("props/Bomb", Vec2(0, 0));
  Ticks(1);
  Throw(*bomb, 0.8f);
  Ticks(10);
  EXPECT_FALSE(bomb);
  EXPECT_FALSE(block);
}

}  // namespace
