// Two engines in one process share nothing: each plays its own land, and the progress and meter of
// one are untouched by what the other does.
#include <gtest/gtest.h>

#include "game/core/GameManager.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "support/TestEngine.h"

namespace {

TEST(TwoEngines, EachKeepsItsOwnProgressAndMeter) {
  testsupport::TestEngine a, b;
  for (testsupport::TestEngine* t : {&a, &b}) {
    ASSERT_TRUE(t->engine.scenes().LoadList(t->engine.ContentPath("scenes/build.json")));
    ASSERT_TRUE(t->engine.LoadSceneNow("Sandbox"));
  }
  // Interleaved frames, as two games side by side.
  for (int i = 0; i < 20; ++i) {
    a.Frames(1);
    b.Frames(1);
  }
  game::GameManager* meterA = game::Level(a.engine).meter();
  game::GameManager* meterB = game::Level(b.engine).meter();
  ASSERT_TRUE(meterA && meterB);
  ASSERT_NE(meterA, meterB);

  meterA->IncreaseBad(30);
  meterA->AppleCollected();
  auto& progressA = a.engine.Get<game::Progress>();
  auto& progressB = b.engine.Get<game::Progress>();
  progressA.PetCount = 2;
  progressA.ChangeLevelValue(1, 1);
  progressA.SaveHeartAndApple(4, 7);
  for (int i = 0; i < 20; ++i) {
    a.Frames(1);
    b.Frames(1);
  }

  EXPECT_FLOAT_EQ(meterA->BadPercentage, 30);
  EXPECT_FLOAT_EQ(meterB->BadPercentage, 0);
  EXPECT_EQ(meterB->Apple, 0);
  EXPECT_EQ(progressB.PetCount, 0);
  EXPECT_EQ(progressB.GetSum(), 0);
  EXPECT_EQ(progressB.GetHeart(), 10);
  EXPECT_EQ(progressA.GetSum(), 1);
  EXPECT_EQ(progressA.GetHeart(), 4);
  EXPECT_FALSE(b.engine.Get<platform::Preferences>().HasKey("Level01"));
}

}  // namespace
