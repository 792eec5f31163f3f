// A creature's death moves the meter of its own engine's level: a scene of three objects (the meter,
// the assets, the creature), no level template.
#include <gtest/gtest.h>

#include "game/core/GameAssets.h"
#include "game/core/GameManager.h"
#include "game/core/LevelContext.h"
#include "game/creatures/EnemyEntity.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

struct DeathCase {
  const char* name;
  bool evil;  // a ReverseEnemyEntity: killing it is evil
  float good, bad;
};

class CreatureDeath : public ::testing::TestWithParam<DeathCase> {};

TEST_P(CreatureDeath, MovesTheMeterSpawnsItsEffectAndGoes) {
  const DeathCase& c = GetParam();
  testsupport::TestEngine t;
  auto& meter = t.scene().CreateObject("Meter").AddComponent<game::GameManager>();
  auto& assets = t.scene().CreateObject("Assets").AddComponent<game::GameAssets>();
  assets.greenBloodParticle.path = "templates/fx/greenBloodParticle.json";
  SceneObject& creature = t.scene().CreateObject("Creature");
  game::IKillable* killable =
      c.evil ? static_cast<game::IKillable*>(&creature.AddComponent<game::ReverseEnemyEntity>())
             : &creature.AddComponent<game::EnemyEntity>();
  ASSERT_EQ(game::Level(t.engine).meter(), &meter);
  const size_t objects = t.scene().ObjectCount();
  killable->OnDeath();
  killable->OnDeath();  // a second blow in the same frame counts once
  EXPECT_FLOAT_EQ(meter.GoodPercentage, c.good);
  EXPECT_FLOAT_EQ(meter.BadPercentage, c.bad);
  t.Frames(1);
  EXPECT_EQ(t.scene().Find("Creature"), nullptr);
  EXPECT_GT(t.scene().ObjectCount(), objects - 1) << "the blood effect took the creature's place";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CreatureDeath,
                         ::testing::Values(DeathCase{"Enemy", false, 10, 0},
                                           DeathCase{"Friend", true, 0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a meter the death still happens, and the missing piece is an error naming the scene.
TEST(CreatureDeathWithoutMeter, IsAnErrorNotASilentSkip) {
  testsupport::TestEngine t;
  t.engine.scenes().AddInline("Bare", {{"objects", json::array()}});
  ASSERT_TRUE(t.engine.LoadSceneNow("Bare"));
  SceneObject& creature = t.scene().CreateObject("Creature");
  creature.AddComponent<game::EnemyEntity>().OnDeath();
  EXPECT_TRUE(Log::Contains("Scene \"Bare\" has no GameManager", LogLevel::Error));
}

}  // namespace
