// The shipped outro scenes: the ending is recorded at once, the picture comes up, the texts follow and
// the menu comes back, all on timers.
#include <gtest/gtest.h>

#include "game/core/Progress.h"
#include "game/menu/MenuTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

using menutest::Game;

TEST(Outro, RecordsItsEndingAndRunsItsFourTimers) {
  for (const char* scene : {"Good Outro", "Bad Outro"}) {
    SCOPED_TRACE(scene);
    const bool bad = std::string(scene) == "Bad Outro";
    Game g;
    g.Load(scene);
    g.Frames(1);
    EXPECT_EQ(g.prefs().GetInt(bad ? "Bad" : "Good"), 1);
    EXPECT_FALSE(g.prefs().HasKey(bad ? "Good" : "Bad"));
    EXPECT_FALSE(g.prefs().HasKey("Animal"));
    g.prefs().WaitForBackgroundSave();
    EXPECT_EQ(platform::Preferences(g.prefs().filePath()).GetInt(bad ? "Bad" : "Good"), 1)
        << "on disk at once";

    auto& fade = g.Get<platform::Image>("Canvas/Fade");
    auto& outro = g.At("Canvas/Outro Text");
    auto& ending = g.At("Canvas/Ending Text");
    g.Seconds(1.9f);
    EXPECT_FLOAT_EQ(fade.color.a, 1) << "dark for the first two seconds";
    EXPECT_FALSE(outro.activeSelf());
    g.Seconds(0.9f);  // 2.8 s
    EXPECT_LT(fade.color.a, 0.7f) << "the picture comes up";
    EXPECT_FALSE(outro.activeSelf());
    g.Seconds(0.3f);  // 3.1 s
    EXPECT_TRUE(outro.activeSelf());
    g.Seconds(13.8f);  // 16.9 s
    EXPECT_FALSE(ending.activeSelf());
    g.Seconds(0.2f);  // 17.1 s
    EXPECT_TRUE(ending.activeSelf());
    EXPECT_TRUE(outro.activeSelf());
    EXPECT_FALSE(g.At("Canvas/Fade").activeSelf()) << "the cleared fade hides itself";
    g.Seconds(3.8f);  // 20.9 s
    EXPECT_EQ(g.Loads("Main Menu"), 0);
    g.Seconds(0.2f);  // 21.1 s
    EXPECT_EQ(g.engine().activeSceneName(), "Main Menu");
  }
}

// The animal-lover ending plays the good outro; reached from its scene, the outro also marks it and
// closes on the animal-lover ending's own line.
TEST(Outro, TheAnimalLoverEndingIsMarkedWhenItsOutroIsReached) {
  struct Case {
    const char* from;
    bool animal;
  };
  for (const Case& c :
       {Case{"Animal Lover Ending", true}, Case{"Good Ending", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.from ? c.from : "started directly");
    Game g;
    if (c.from) g.Load(c.from);
    g.Load("Good Outro");
    g.Frames(1);
    EXPECT_EQ(g.prefs().GetInt("Good"), 1);
    EXPECT_EQ(g.prefs().GetInt("Animal"), c.animal ? 1 : 0);
    // Its own last words, in place of the good ending's.
    auto& good = g.At("Canvas/Ending Text");
    auto& animal = g.At("Canvas/Animal Lover Ending Text");
    g.Seconds(17.1f);
    EXPECT_EQ(good.activeSelf(), !c.animal);
    EXPECT_EQ(animal.activeSelf(), c.animal);
    if (!c.animal) continue;
    // The menu marks it, and a new game carries it over.
    g.Seconds(4.1f);
    ASSERT_EQ(g.engine().activeSceneName(), "Main Menu");
    g.Frames(1);
    EXPECT_EQ(g.Get<platform::Image>("Canvas/Endings/Animal Entry/Image").sprite.path,
              "sprites/menu/ending_animal.png");
    g.Get<platform::Button>("Canvas/Buttons/New Game Button").Click();
    EXPECT_EQ(g.prefs().GetInt("Animal"), 1);
    EXPECT_EQ(g.prefs().GetInt("Good"), 1);
  }
}

TEST(Outro, ReachingItAgainWritesTheKeyAgain) {
  Game g;
  g.Load("Good Outro");
  g.Frames(1);
  g.prefs().SetInt("Good", 0);
  g.Load("Good Outro");
  g.Frames(1);
  EXPECT_EQ(g.prefs().GetInt("Good"), 1);
}

// The outro's picture tells the run it ends: the journey shows a sun or a moon for each land's stored
// verdict (none for a land not played) and the ending's own side last, with the counts; after the
// animal-lover ending the pets found stand in the valley; the credits roll up while the texts show.
TEST(Outro, RecallsTheJourneyThePetsAndRollsTheCredits) {
  Game g;
  for (auto [land, verdict] : {std::pair{1, 1}, {2, 0}, {3, 1}, {5, 0}})
    g.prefs().SetInt(fmt::format("Level0{}", land), verdict);
  g.engine().Get<game::Progress>().PetCount = 2;
  g.Load("Animal Lover Ending");
  g.Load("Good Outro");
  g.Frames(1);
  const std::string strip = "Canvas/Outro Text/Journey/";
  const char* expected[] = {"icon_sun", "icon_moon", "icon_sun", nullptr, "icon_moon", "icon_sun"};
  for (int land = 1; land <= 6; ++land) {
    SCOPED_TRACE(land);
    platform::SceneObject& badge = g.At(strip + fmt::format("Land {}", land));
    const char* icon = expected[land - 1];
    EXPECT_EQ(badge.activeSelf(), icon != nullptr);
    if (icon) EXPECT_NE(badge.GetComponent<platform::Image>()->sprite.path.find(icon), std::string::npos);
  }
  EXPECT_EQ(g.Get<platform::TextLabel>(strip + "Sun Count").GetText(), "3");
  EXPECT_EQ(g.Get<platform::TextLabel>(strip + "Moon Count").GetText(), "2");
  platform::SceneObject& pets = g.At("Pets");
  ASSERT_TRUE(pets.activeSelf());
  int shown = 0;
  for (const auto& pet : pets.children()) shown += pet->activeSelf();
  EXPECT_EQ(shown, 2) << "as many as were found";

  platform::SceneObject& roll = g.At("Canvas/Credits/Roll");
  EXPECT_FALSE(roll.activeSelf());
  g.Seconds(3.1f);
  ASSERT_TRUE(roll.activeSelf());
  const float start = roll.localPosition().y;
  g.Seconds(7);
  const float middle = roll.localPosition().y;
  g.Seconds(7);
  EXPECT_GT(middle, start);
  EXPECT_GT(roll.localPosition().y, middle) << "rolling up the whole time";

  Game plain;
  plain.Load("Good Outro");
  plain.Frames(1);
  EXPECT_FALSE(plain.At("Pets").activeSelf()) << "the good ending's valley has no pets";
}
