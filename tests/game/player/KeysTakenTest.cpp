// A key a dialogue takes is not also the hero's, whichever of the two reads the keys first.
#include <gtest/gtest.h>

#include "game/dialogue/Dialogue.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/dialogue/Language.h"
#include "game/player/PlayerController.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

using testsupport::kDt;

// The parameter is true when the hero comes before the level in the scene's object list, and false
// for the reverse.
class KeysTakenByTheBox : public ::testing::TestWithParam<bool> {};

// Builds the scene with the hero and the level in either order, opens a two-line dialogue and taps
// Return until it closes. The sword must stay hidden throughout, then answer the same key again.
TEST_P(KeysTakenByTheBox, ReturnInADialogueLeavesTheSwordAlone) {
  const bool heroFirst = GetParam();
  testsupport::TestEngine t;
  nlohmann::json hero = {{"name", "Player"}, {"template", "templates/Player.json"}, {"position", {0, 0.01}}};
  nlohmann::json level = {{"template", "templates/Level.json"}};
  nlohmann::json objects = {
      {{"template", "templates/AudioManager.json"}},
      heroFirst ? hero : level,
      heroFirst ? level : hero,
      {{"name", "Floor"},
       {"position", {0, -0.5}},
       {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {40, 1}}}}}}}},
      {{"name", "Checkpoint"}, {"template", "templates/Checkpoint.json"}, {"position", {-3, 0}}},
  };
  t.engine.scenes().AddInline("Keys Test", {{"objects", objects}});
  ASSERT_TRUE(t.engine.LoadSceneNow("Keys Test"));
  game::Language::SetLanguage("en");
  t.Frames(20, kDt);
  auto* pc = t.scene().Find("Player")->GetComponent<game::PlayerController>();
  auto& input = t.engine.Get<Input>();
  // The tap helper dereferences the sword, so the test stops here if the template has none.
  ASSERT_TRUE(pc->mySword);
  auto* box = game::DialogueManager::Controller(t.engine);
  ASSERT_NE(box, nullptr);
  game::DialogueManager::Create(t.engine,
                                {game::Dialogue::D({}, "tutorial_01"), game::Dialogue::D({}, "tutorial_02")});
  t.Frames(2, kDt);
  // Stays true once any tap has shown the sword, so a swing during an early tap is not lost by the
  // end.
  bool swung = false;
  auto tap = [&] {
    input.QueueKey(Key::Return, true);
    t.Frames(1, kDt);
    // Read right after the frame of the press, while a swing would still be showing.
    swung = swung || pc->mySword->activeSelf();
    input.QueueKey(Key::Return, false);
    t.Frames(1, kDt);
  };
  // The limit of 4 taps keeps a box that never closes from looping forever; the check below then
  // fails instead.
  for (int i = 0; i < 4 && box->showing(); ++i) tap();  // next, close
  EXPECT_FALSE(box->showing());
  EXPECT_FALSE(swung) << "the presses were the box's";
  // Half a second without input separates the press that closed the box from the one meant for the
  // sword.
  t.Frames(30, kDt);
  tap();
  EXPECT_TRUE(swung) << "with the box closed, Return swings the sword again";
}

INSTANTIATE_TEST_SUITE_P(Order, KeysTakenByTheBox, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HeroReadsFirst" : "BoxReadsFirst"; });

}  // namespace
