#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include "game/core/GameAssets.h"
#include "game/core/UIManager.h"
#include "game/dialogue/Dialogue.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/dialogue/Language.h"
#include "game/dialogue/NPCController.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "support/TestEngine.h"

using game::Dialogue;
using game::DialogueController;
using game::DialogueManager;
using game::NPCController;
using namespace platform;

namespace {

using testsupport::kDt;

// The shipped level template (with its dialogue box) in English, and a villager with three lines.
class DialogueBox : public ::testing::Test {
 protected:
  void SetUp() override {
    t.engine.scenes().AddInline(
        "Dialogue Test", {{"objects",
                           {{{"template", "templates/AudioManager.json"}},
                            {{"template", "templates/Level.json"}},
                            {{"name", "Villager"},
                             {"components",
                              {{{"type", "NPCController"},
                                {"fields",
                                 {{"dialogues",
                                   {{{"who", "sprites/portraits/villager.png"}, {"key", "tutorial_01"}},
                                    {{"who", "sprites/portraits/villager.png"}, {"key", "no_such_key"}},
                                    {{"key", "tutorial_03"}}}}}}}}}}}}});
    ASSERT_TRUE(t.engine.LoadSceneNow("Dialogue Test"));
    game::Language::SetLanguage("en");
    input = &t.engine.Get<Input>();
    t.Frames(1, kDt);
    box = game::DialogueManager::Controller(t.engine);
    ASSERT_NE(box, nullptr);
    npc = t.scene().FindPath("Villager")->GetComponent<NPCController>();
    Log::ClearLines();
  }
  std::string Text() const { return box->dialogueText->text; }
  static std::string En(const char* key) { return game::Language::LoadJson(key).value_or("?"); }
  bool Open() const { return box->object().activeInScene(); }
  void Frames(int n) { t.Frames(n, kDt); }
  void TypeOut() { Frames(200); }
  void Tap(Key k) {
    input->QueueKey(k, true);
    Frames(1);
    input->QueueKey(k, false);
    Frames(1);
  }
  static std::vector<Dialogue> Lines(std::initializer_list<const char*> keys, int* continued = nullptr) {
    std::vector<Dialogue> out;
    for (const char* k : keys)
      out.push_back(continued ? Dialogue::D({}, k, [continued] { ++*continued; }) : Dialogue::D({}, k));
    return out;
  }

  testsupport::TestEngine t;
  Input* input = nullptr;
  DialogueController* box = nullptr;
  NPCController* npc = nullptr;
};

TEST_F(DialogueBox, OneLineWithAContinuationRunsItOnceAndCloses) {
  int runs = 0;
  DialogueManager::Create(t.engine, {Dialogue::D({}, "tutorial_01", [&] { ++runs; })});
  EXPECT_TRUE(Open());
  EXPECT_EQ(box->index, 0);
  EXPECT_EQ(box->maxIndex, 0);
  box->NextDialogue();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(Open());
  box->NextDialogue();  // a stray click on the closed box
  EXPECT_EQ(runs, 1);
}

// A character a frame on game time; the first inside the call that shows the line.
TEST_F(DialogueBox, TypesOneCharacterPerFrameAndHoldsWhilePaused) {
  DialogueManager::Create(t.engine, Lines({"tutorial_01"}));
  const std::string full = En("tutorial_01");
  EXPECT_EQ(Text(), full.substr(0, 1));
  Frames(4);
  EXPECT_EQ(Text(), full.substr(0, 5));
  t.engine.time().timeScale = 0;
  Frames(10);
  EXPECT_EQ(Text(), full.substr(0, 5));
  t.engine.time().timeScale = 1;
  TypeOut();
  EXPECT_EQ(Text(), full);
}

TEST_F(DialogueBox, ContinueWhileALineIsHalfTypedStartsTheNextFromEmpty) {
  int continued = 0;
  DialogueManager::Create(t.engine,
                          Lines({"tutorial_01", "tutorial_02", "tutorial_03", "tutorial_04"}, &continued));
  box->NextDialogue();
  Frames(5);
  const std::string second = En("tutorial_02");
  ASSERT_EQ(Text(), second.substr(0, 6));
  box->NextDialogue();
  EXPECT_EQ(box->index, 2);
  const std::string third = En("tutorial_03");
  EXPECT_EQ(Text(), third.substr(0, 1));
  // The rest of line 2 never shows: every later picture is a prefix of line 3.
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    ASSERT_EQ(third.rfind(Text(), 0), 0u) << Text();
  }
  EXPECT_EQ(Text(), third);
  EXPECT_EQ(continued, 2);
}

TEST_F(DialogueBox, ContinueOnTheLastLineWhileTypingRunsItsCallbackAndCloses) {
  int continued = 0;
  DialogueManager::Create(t.engine, Lines({"tutorial_01", "tutorial_02"}, &continued));
  box->NextDialogue();
  Frames(3);
  box->NextDialogue();
  EXPECT_EQ(continued, 2);
  EXPECT_FALSE(Open());
  EXPECT_EQ(box->index, 0);
  EXPECT_EQ(box->maxIndex, 0);
  const std::string shown = Text();
  Frames(10);  // the typing stopped with the box
  EXPECT_EQ(Text(), shown);
}

TEST_F(DialogueBox, AMissingKeyIsTypedAsItIsAndLoggedWithItsLineNumber) {
  // Without a character the line begins with the separator alone.
  DialogueManager::Create(t.engine, Lines({"tutorial_01", "no_such_key"}));
  box->NextDialogue();
  TypeOut();
  EXPECT_EQ(Text(), "no_such_key");
  EXPECT_TRUE(Log::Contains(" 1 hatalı!", LogLevel::Error));
  box->NextDialogue();

  // A character's line names the character.
  npc->isDialogueReady = true;
  DialogueManager::CreateForNPC(*npc, {});
  box->NextDialogue();
  TypeOut();
  EXPECT_EQ(Text(), "no_such_key");
  EXPECT_TRUE(Log::Contains("Villager (NPCController) 1 hatalı!", LogLevel::Error));
}

// The character's OnDialogueFinished switches its own camera off: the camera tells when it ran.
TEST_F(DialogueBox, CharacterIsToldOnceWhenItsSequenceClosesAndCreateTellsNoOne) {
  SceneObject& cam = t.scene().CreateObject("Villager Camera", &npc->object());
  cam.SetActive(false);
  npc->myCamera = cam.handle();
  bool createdAfterFirstLine = false;
  DialogueManager::CreateForNPC(
      *npc, [&] { createdAfterFirstLine = Open() && box->currentKey() == "tutorial_01"; });
  EXPECT_TRUE(createdAfterFirstLine);
  EXPECT_TRUE(cam.activeSelf());
  EXPECT_EQ(box->npc.get(), npc);
  box->NextDialogue();
  box->NextDialogue();
  EXPECT_TRUE(cam.activeSelf()) << "told before the last line closed";
  box->NextDialogue();
  EXPECT_FALSE(Open());
  EXPECT_FALSE(cam.activeSelf());
  EXPECT_EQ(box->npc.get(), nullptr);

  cam.SetActive(true);  // a later sequence from Create must not reach the character
  DialogueManager::Create(t.engine, Lines({"tutorial_01"}));
  box->NextDialogue();
  Frames(2);
  EXPECT_TRUE(cam.activeSelf());
}

TEST_F(DialogueBox, ASequenceAlwaysStartsAtItsFirstLineAlsoAfterOneWasCutShort) {
  DialogueManager::Create(t.engine, Lines({"tutorial_01", "tutorial_02", "tutorial_03"}));
  box->NextDialogue();
  box->NextDialogue();
  box->object().SetActive(false);  // cut short from outside
  EXPECT_EQ(box->index, 0);
  DialogueManager::Create(t.engine, Lines({"tutorial_04", "tutorial_05"}));
  EXPECT_EQ(box->index, 0);
  EXPECT_EQ(box->maxIndex, 1);
  TypeOut();
  EXPECT_EQ(Text(), En("tutorial_04"));
}

// A sequence asked for while another shows waits for it: no line or callback of either is lost, and
// the shorter newcomer is never read past its end.
TEST_F(DialogueBox, ASequenceStartedWhileAnotherShowsWaitsItsTurn) {
  int first = 0, second = 0;
  DialogueManager::Create(t.engine, Lines({"tutorial_01", "tutorial_02", "tutorial_03"}, &first));
  box->NextDialogue();
  box->NextDialogue();  // on the last of three
  DialogueManager::Create(t.engine, Lines({"tutorial_04"}, &second));
  EXPECT_EQ(box->queued(), 1u);
  EXPECT_EQ(box->currentKey(), "tutorial_03");
  box->NextDialogue();  // closes the first, the second takes over the open box
  EXPECT_TRUE(Open());
  EXPECT_EQ(box->index, 0);
  EXPECT_EQ(box->maxIndex, 0);
  EXPECT_EQ(box->currentKey(), "tutorial_04");
  box->NextDialogue();
  EXPECT_FALSE(Open());
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 1);

  // A follow-up started from the last line's own callback shows next, too.
  bool followed = false;
  DialogueManager::Create(t.engine, {Dialogue::D({}, "tutorial_05", [&] {
                            DialogueManager::Create(
                                t.engine, {Dialogue::D({}, "tutorial_06", [&] { followed = true; })});
                          })});
  box->NextDialogue();
  EXPECT_EQ(box->currentKey(), "tutorial_06");
  box->NextDialogue();
  EXPECT_TRUE(followed);
  EXPECT_FALSE(Open());

  // The box closed from outside with a sequence waiting: the next opens on the following frame.
  DialogueManager::Create(t.engine, Lines({"tutorial_01"}));
  DialogueManager::Create(t.engine, Lines({"tutorial_02"}));
  box->object().SetActive(false);
  Frames(2);
  EXPECT_TRUE(Open());
  EXPECT_EQ(box->currentKey(), "tutorial_02");
}

TEST_F(DialogueBox, TheSameCharacterAskingAgainGoesOnFromTheLineOnShow) {
  DialogueManager::CreateForNPC(*npc, {});
  box->NextDialogue();
  DialogueManager::CreateForNPC(*npc, {});
  EXPECT_EQ(box->index, 1);
  EXPECT_EQ(box->queued(), 0u);
}

TEST_F(DialogueBox, AnEmptySequenceShowsNothingAndAnEmptyBoxClosesItself) {
  DialogueManager::Create(t.engine, {});
  EXPECT_FALSE(Open());
  EXPECT_TRUE(Log::Contains("No dialogue has been implemented!", LogLevel::Error));

  Log::ClearLines();
  box->dialogues.clear();
  box->object().SetActive(true);  // content opening the box with nothing in it
  EXPECT_TRUE(Log::Contains("No dialogue has been implemented!", LogLevel::Error));
  Frames(1);
  EXPECT_FALSE(Open());
}

TEST_F(DialogueBox, ReturnAndTheTalkKeyPressTheContinueButton) {
  int clicks = 0;
  box->continueButton->onClick.AddListener([&] { ++clicks; });
  DialogueManager::Create(t.engine, Lines({"tutorial_01", "tutorial_02", "tutorial_03"}));
  Tap(Key::Return);
  EXPECT_EQ(box->index, 1);
  Tap(Key::X);
  EXPECT_EQ(box->index, 2);
  Tap(Key::X);
  EXPECT_FALSE(Open());
  EXPECT_EQ(clicks, 3);
  Tap(Key::Return);  // nothing to continue
  EXPECT_EQ(clicks, 3);
}

TEST_F(DialogueBox, LinesInEveryScriptTypeWholeCharactersAndShowTheirPortrait) {
  game::Language::SetLanguage("ja");
  const std::string line = En("tutorial_01");
  DialogueManager::Create(t.engine, {Dialogue::D({"sprites/portraits/villager.png"}, "tutorial_01"),
                                     Dialogue::D({}, "tutorial_02")});
  EXPECT_EQ(box->dialogueImage->sprite.path, "sprites/portraits/villager.png");
  int frames = 0;
  while (Text() != line && frames < 300) {
    // Every picture along the way is whole UTF-8: a prefix made of complete characters.
    const std::string& s = Text();
    ASSERT_EQ(line.rfind(s, 0), 0u);
    ASSERT_TRUE(s.size() == line.size() || (static_cast<unsigned char>(line[s.size()]) & 0xC0) != 0x80);
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(Text(), line);
  box->NextDialogue();
  EXPECT_FALSE(box->dialogueImage->object().activeSelf()) << "a line without a portrait hides the picture";
}

}  // namespace
