/*
 * Checks when a gunner fires, how its projectiles fly and what ends them, by advancing the
 * simulation in ticks of 0.02 s. The fixture assembles the gunner by hand on the shared world's
 * floor, and the tests then find projectiles and effects by name among the scene's root objects.
 * Most timing checks sit just before and just after the expected moment, so changing a wait shifts
 * every later one in the same test.
 */
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <cmath>

#include "game/core/GameManager.h"
#include "game/creatures/CreatureTestWorld.h"
#include "game/creatures/EnemyEntity.h"
#include "game/creatures/EnemyWithGun.h"
#include "game/creatures/Projectile.h"

using namespace creaturetest;
using namespace game;
using platform::SceneObject;

namespace {

struct Gunner : CreatureWorld {
  // A gunner standing at x = 0 whose muzzle, 1 unit up and 0.8 ahead, points along `angle` degrees.
  EnemyWithGun& Make(bool withTemplate = true, float angle = 0) {
    SceneObject& g = Box("Gunner", Vec2(0, 0));
    // As a child of the gunner the muzzle moves with it, and its offset and angle are local to it.
    SceneObject& muzzle = scene().CreateObject("Muzzle", &g);
    muzzle.SetLocalPosition(Vec2(0.8f, 1));
    muzzle.SetLocalRotation(angle);
    Triggers(g, {"Shot"});
    auto& gun = g.AddComponent<EnemyWithGun>();
    if (withTemplate) gun.projectile.path = "templates/creatures/Projectile.json";
    gun.gunPoint = muzzle.handle();
    return gun;
  }
  // A destroyed object can still be listed among the roots, so it is left out here and in First.
  int Count(const std::string& name) {
    int n = 0;
    for (const auto& r : scene().roots())
      if (r->name() == name && !r->IsDestroyed()) ++n;
    return n;
  }
  // Gives a raw pointer, or null if none is left; it must not be used once the object has ended.
  SceneObject* First(const std::string& name) {
    for (const auto& r : scene().roots())
      if (r->name() == name && !r->IsDestroyed()) return r.get();
    return nullptr;
  }
};

// Time runs from Make: no shot at 1.96 s, one at 2.04 s, still flying at 2.94 s, gone at 3.06 s,
// second shot between 3.96 s and 4.04 s.
TEST_F(Gunner, FiresFirstAfterTwoSecondsThenEveryTwoAndEachShotFliesTwoUnitsForOneSecond) {
  auto& gun = Make();
  auto& anim = *gun.object().GetComponent<platform::AnimationController>();
  Seconds(1.96f);
  EXPECT_EQ(gun.shotsFired(), 0);
  EXPECT_FALSE(anim.IsTriggerSet("Shot"));
  Seconds(0.08f);
  EXPECT_EQ(gun.shotsFired(), 1);
  EXPECT_TRUE(anim.IsTriggerSet("Shot"));
  SceneObject* shot = First("Projectile");
  ASSERT_NE(shot, nullptr);
  // Taken from the live muzzle instead of assuming 1, since the gunner is a dynamic body and may
  // settle on the floor.
  const float muzzleY = gun.gunPoint->position().y;
  EXPECT_FLOAT_EQ(shot->GetComponent<Projectile>()->speed, 2);
  EXPECT_FLOAT_EQ(shot->GetComponent<Projectile>()->lifetime, 1);
  Seconds(0.9f);
  EXPECT_EQ(Count("Projectile"), 1);
  // The shot is about 0.92 s old, so at 2 units per second it is 1.84 past the muzzle. The
  // tolerance of 0.1 is 0.05 s of flight, about two ticks.
  EXPECT_NEAR(shot->position().x, 0.8f + 2 * 0.92f, 0.1f);
  EXPECT_NEAR(shot->position().y, muzzleY, 1e-3) << "flies straight, no gravity";
  Seconds(0.12f);
  EXPECT_EQ(Count("Projectile"), 0) << "ends at its lifetime";
  SceneObject* pfx = First("projectilePFX");
  ASSERT_NE(pfx, nullptr);
  EXPECT_NEAR(pfx->position().x, 0.8f + 2, 0.1f);
  Seconds(0.9f);  // t = 3.96
  EXPECT_EQ(gun.shotsFired(), 1);
  Seconds(0.08f);
  EXPECT_EQ(gun.shotsFired(), 2);
  // The interval was read at the start.
  gun.shotSpeed = 0.5f;
  // An interval of 0.5 s would give several shots in this wait. The third one comes only near 6 s,
  // two seconds after the second.
  Seconds(1.9f);
  EXPECT_EQ(gun.shotsFired(), 2);
  Seconds(0.15f);
  EXPECT_EQ(gun.shotsFired(), 3);
}

TEST_F(Gunner, ShotsFlyAlongTheMuzzlesRotation) {
  auto& gun = Make(true, 90);
  // With the default lifetime of 1 s the shot could end during the one second over which its
  // flight is measured.
  gun.lifetime = 5;
  Seconds(2.02f);
  SceneObject* shot = First("Projectile");
  ASSERT_NE(shot, nullptr);
  const Vec3 start = shot->position();
  Seconds(1);
  EXPECT_NEAR(shot->position().x, start.x, 1e-3);
  EXPECT_NEAR(shot->position().y - start.y, 2, 0.1f);
}

TEST_F(Gunner, AProjectileEndsOnAWallWithItsEffectAndKillsNothing) {
  auto& gun = Make();
  gun.lifetime = 5;
  // The wall's near face is at 2.5 - 0.2 = 2.3, and the long lifetime makes sure that the wall,
  // not time, ends the shot.
  Floor(Vec2(2.5f, 1), Vec2(0.4f, 4), "Wall");
  Seconds(2.02f);
  ASSERT_EQ(Count("Projectile"), 1);
  // The wall is reached after about 0.65 s; the effect is sure to live 0.25 s after that.
  Seconds(0.75f);
  EXPECT_EQ(Count("Projectile"), 0);
  SceneObject* pfx = First("projectilePFX");
  ASSERT_NE(pfx, nullptr);
  EXPECT_NEAR(pfx->position().x, 2.3f - 0.21f, 0.15f) << "ends against the wall's face";
  EXPECT_NE(scene().Find("Wall"), nullptr);
  EXPECT_FLOAT_EQ(game::Level(run.engine).meter()->GoodPercentage, 0);
  EXPECT_FLOAT_EQ(game::Level(run.engine).meter()->BadPercentage, 0);
}

TEST_F(Gunner, AProjectileKillsTheEnemyItTouchesAndTheMeterMovesTowardsGood) {
  auto& gun = Make();
  gun.lifetime = 5;
  SceneObject& enemy = Box("Enemy", Vec2(3, 0.6f), Vec2(0.8f, 0.8f));
  // The box covers heights 0.6 to 1.4, across the shot's path at about 1. A dynamic body would
  // drop to the floor, where its top at 0.8 lies below that path.
  enemy.GetComponent<platform::Body>()->SetBodyType(platform::BodyType::Static);
  enemy.AddComponent<EnemyEntity>();
  Seconds(2.02f);
  // Stops on the tick the enemy is gone, so the short-lived effects can still be found; the limit
  // is 2 s.
  for (int i = 0; i < 100 && scene().Find("Enemy"); ++i) Ticks(1);
  EXPECT_EQ(scene().Find("Enemy"), nullptr);
  EXPECT_FLOAT_EQ(game::Level(run.engine).meter()->GoodPercentage, 10);
  EXPECT_EQ(Count("Projectile"), 0);
  EXPECT_NE(First("greenBloodParticle"), nullptr);
  EXPECT_NE(First("projectilePFX"), nullptr);
}

TEST_F(Gunner, WithoutATemplateItNeitherFiresNorAnimates) {
  auto& gun = Make(false);
  Seconds(6);
  EXPECT_EQ(gun.shotsFired(), 0);
  EXPECT_FALSE(gun.object().GetComponent<platform::AnimationController>()->IsTriggerSet("Shot"));
  EXPECT_EQ(Count("Projectile"), 0);
  EXPECT_FALSE(platform::Log::Contains("", platform::LogLevel::Error));
}

TEST_F(Gunner, ItsDeathMovesTheMeterOnceAndEndsItsSchedule) {
  auto& gun = Make();
  Seconds(1);
  gun.OnDeath();
  gun.OnDeath();  // a second blow in the same frame
  Ticks(1);
  EXPECT_FLOAT_EQ(game::Level(run.engine).meter()->GoodPercentage, 10);
  EXPECT_EQ(scene().Find("Gunner"), nullptr);
  EXPECT_EQ(Count("greenBloodParticle"), 1);
  // Reaches t = 4 s, past the first shot that was due at 2 s.
  Seconds(3);
  EXPECT_EQ(Count("Projectile"), 0);
}

}  // namespace
