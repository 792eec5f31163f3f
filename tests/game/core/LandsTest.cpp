// The table of lands: the shipped one, its checks, and a seventh land made of content alone.
#include <gtest/gtest.h>

#include "game/core/GameManager.h"
#include "game/core/Lands.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "platform/prefs/Preferences.h"
#include "support/TestEngine.h"

using game::Lands;
using nlohmann::json;

namespace {

TEST(Lands, TheShippedTableNamesScenesOfTheGameAndFiveVerdictSlots) {
  testsupport::TestEngine t;
  // The list of scenes in the build is loaded so that the names in the table can be checked
  // against it.
  ASSERT_TRUE(t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json")));
  const Lands& lands = t.engine.Get<Lands>();
  ASSERT_EQ(lands.all().size(), 6u);
  // Six lands but five slots: the last land stores no verdict.
  EXPECT_EQ(lands.VerdictSlots(), (std::vector<int>{1, 2, 3, 4, 5}));
  for (const game::Land& l : lands.all()) {
    EXPECT_TRUE(t.engine.scenes().Contains(l.day)) << l.day;
    // An empty night is allowed and means the land has one scene for both verdicts, as land 1 does
    // below.
    if (!l.night.empty()) EXPECT_TRUE(t.engine.scenes().Contains(l.night)) << l.night;
  }
  EXPECT_EQ(lands.Find(2)->SceneFor(false), "Level 2 Evil");
  EXPECT_EQ(lands.Find(1)->SceneFor(false), "Level 1") << "a land with no night scene";
  EXPECT_EQ(lands.ForScene("Level 4 Evil")->number, 4);
  EXPECT_EQ(lands.Find(6)->petsEnding, "Animal Lover Ending");
}

// Builds the smallest land that passes the checks, with endings and no next land. Entries of extra
// replace whole top-level fields, and a null removes the field: {"day", nullptr} gives a land
// without a day.
json Land(int number, json extra = json::object()) {
  json l = {
      {"land", number},
      {"day", "Day " + std::to_string(number)},
      {"closing",
       {{"good", {{{"key", "g"}, {"portrait", "good"}}}}, {"evil", {{{"key", "e"}, {"portrait", "bad"}}}}}},
      {"endings", {{"good", "Good Ending"}, {"evil", "Bad Ending"}}}};
  for (auto& [k, v] : extra.items()) {
    if (v.is_null())
      l.erase(k);
    else
      l[k] = v;
  }
  return l;
}

TEST(Lands, ATableWithAFaultIsRefusedWithTheLandAndTheField) {
  struct Case {
    json lands;
    const char* error;
  };
  // Each entry breaks one rule. Land() comes with endings, so adding "next" alone gives the "not
  // both" case, and removing "endings" alone gives the "either" case.
  const std::vector<Case> cases = {
      {json::object(), "expected {\"lands\""},
      {{Land(1, {{"day", nullptr}})}, "land 1: \"day\" is missing"},
      {{Land(0)}, "\"land\" must be a whole number"},
      {{Land(1), Land(1)}, "land 1 is listed twice"},
      {{Land(1, {{"verdictSlot", 1}}), Land(2, {{"verdictSlot", 1}})},
       "land 2: verdict slot 1 is another land's"},
      {{Land(1, {{"closing", {{"good", json::array()}}}})},
       "land 1: \"closing\" needs a non-empty list \"good\""},
      {{Land(1, {{"closing",
                  {{"good", {{{"key", "g"}, {"portrait", "smiling"}}}},
                   {"evil", {{{"key", "e"}, {"portrait", "bad"}}}}}}})},
       "portrait"},
      {{Land(1, {{"endings", nullptr}, {"next", 2}})}, "land 1: the next land, 2, is not listed"},
      {{Land(1, {{"endings", nullptr}})}, "either \"next\""},
      {{Land(1, {{"next", 1}})}, "not both"},
  };
  testsupport::TestEngine t;
  Lands& lands = t.engine.Get<Lands>();
  for (const Case& c : cases) {
    std::string error;
    // Loading is all or nothing: the faulty table is turned down as a whole, and the six shipped
    // lands must still be there for the next case.
    EXPECT_FALSE(lands.Load({{"lands", c.lands}}, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(lands.all().size(), 6u) << "the table stands as it was";
  }
}

// A seventh land is an entry of the table and a scene: its closing lines, its verdict slot (counted by
// the save system) and its night scene, with no code of its own.
TEST(Lands, ASeventhLandNeedsNoCode) {
  testsupport::TestEngine t;
  Lands& lands = t.engine.Get<Lands>();
  json doc = {{"lands", json::array()}};
  // The shipped lands are rebuilt with test closing lines but keep their day scenes and slots.
  // Lands 1 to 5 swap their endings for a link to the following number.
  for (const game::Land& l : lands.all())
    if (l.number == 6)
      doc["lands"].push_back(Land(6, {{"day", l.day}}));
    else
      doc["lands"].push_back(Land(
          l.number,
          {{"day", l.day}, {"verdictSlot", l.verdictSlot}, {"endings", nullptr}, {"next", l.number + 1}}));
  // Index 5 is land 6. Its endings must go before it can lead on to land 7, since a land may not
  // have both; land 7 keeps the default endings and closes the chain.
  doc["lands"][5].erase("endings");
  doc["lands"][5]["next"] = 7;
  doc["lands"].push_back(Land(7, {{"day", "Seven Day"},
                                  {"night", "Seven Night"},
                                  {"verdictSlot", 6},
                                  {"closing",
                                   {{"good", {{{"key", "seven_good"}, {"portrait", "good"}}}},
                                    {"evil",
                                     {{{"key", "seven_evil_1"}, {"portrait", "bad"}},
                                      {{"key", "seven_evil_2"}, {"portrait", "good"}}}}}}}));
  std::string error;
  ASSERT_TRUE(lands.Load(doc, error)) << error;
  // Day and night share the same content, so the scene name is all that tells which one was
  // loaded.
  const json level = {{"objects", {{{"template", "templates/Level.json"}, {"name", "Level"}}}}};
  t.engine.scenes().AddInline("Seven Day", level);
  t.engine.scenes().AddInline("Seven Night", level);
  ASSERT_TRUE(t.engine.LoadSceneNow("Seven Day"));
  t.Frames(2);
  game::GameManager* meter = game::Level(t.engine).meter();
  ASSERT_NE(meter, nullptr);
  // 20 bad against 0 good makes the verdict evil, which picks the two evil lines and later the
  // night scene.
  meter->IncreaseBad(20);
  // No land number is passed: the closing lines must come from the table entry that belongs to the
  // running scene.
  meter->CloseThisLand();
  game::DialogueController* box = game::DialogueManager::Controller(t.engine);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->dialogues.size(), 2u);
  EXPECT_EQ(box->dialogues[0].key, "seven_evil_1");
  auto& progress = t.engine.Get<game::Progress>();
  EXPECT_EQ(t.engine.Get<platform::Preferences>().GetInt("Level06", -1), 0) << "the evil verdict in slot 6";
  // The evil verdict stored 0, which adds nothing to a sum, so the slot is set to 1 to see whether
  // it is counted.
  progress.ChangeLevelValue(6, 1);
  EXPECT_EQ(progress.GetSum(), 1) << "slot 6 counts";
  meter->NextSceneWithFade(7);
  // The change takes about 6.5 s, so eight seconds of frames are an upper limit that keeps a
  // failed change from looping forever. The slot now holds 1, yet the night scene is expected,
  // because the scores decide the route and not the stored verdict.
  for (int i = 0; i < 60 * 8 && t.engine.activeSceneName() != "Seven Night"; ++i) t.Frames(1);
  EXPECT_EQ(t.engine.activeSceneName(), "Seven Night");
}

}  // namespace
