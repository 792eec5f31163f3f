/*
 * Walks a player up to a house and checks the door prompts, the move inside and out under a screen
 * fade, and the order in which the interface is drawn. The House fixture assembles a house by hand
 * from two doors, two arrival points, two prompts and a camera, then hands their handles to
 * HouseController. Tests place the player, run at least a frame so the distances are looked at
 * again, and use the E key or a prompt's button to pass the door. One test uses the ready-made
 * house template instead, as it depends on the real canvases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/UIManager.h"
#include "game/world/HouseController.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "support/TestEngine.h"

using game::HouseController;
using namespace platform;

namespace {

using testsupport::kDt;

// A house on the shipped level template (for its fade): the outer door at x = 10, the inner door far
// away inside, prompts with buttons on a canvas, an interior camera that starts off.
struct House : testing::Test {
  testsupport::TestEngine t;
  Input* input = nullptr;
  SceneObject *player = nullptr, *enterPrompt = nullptr, *exitPrompt = nullptr, *interiorCamera = nullptr;
  SceneObject *outerDoor = nullptr, *innerDoor = nullptr, *inside = nullptr, *outside = nullptr;
  HouseController* house = nullptr;

  void SetUp() override {
    input = &t.engine.GetOrAddService<Input>();
    t.engine.scenes().AddInline("House Level", {{"objects", {{{"template", "templates/Level.json"}}}}});
    ASSERT_TRUE(t.engine.LoadSceneNow("House Level"));
    player = &t.scene().CreateObject("Player");
    // The player is recognised by this tag and exists before the house runs its first frame.
    player->SetTag("Player");
    auto place = [&](const char* name, Vec3 at) {
      SceneObject& o = t.scene().CreateObject(name);
      o.SetLocalPosition(at);
      return &o;
    };
    outerDoor = place("Outer Door", Vec3(10, 0));
    innerDoor = place("Inner Door", Vec3(100, -40));
    // One unit from the inner door, so the exit prompt shows on arrival; the outside point is just
    // as close to the outer door.
    inside = place("Inside", Vec3(101, -40));
    outside = place("Outside", Vec3(9, 0));
    interiorCamera = place("Interior Camera", Vec3(100, -38, -10));
    interiorCamera->AddComponent<Camera>().priority = 20;
    // Off at first, so finding it active later proves that entering switched it on.
    interiorCamera->SetActive(false);
    SceneObject& canvas = t.scene().CreateObject("Prompts");
    canvas.AddComponent<Canvas>();
    auto prompt = [&](const char* name) {
      SceneObject& p = t.scene().CreateObject(name, &canvas);
      p.AddComponent<WidgetRect>();
      SceneObject& b = t.scene().CreateObject("Button", &p);  // the button may sit on a child
      b.AddComponent<WidgetRect>();
      b.AddComponent<Button>();
      // Prompts start hidden; one that shows was switched on by the house.
      p.SetActive(false);
      return &p;
    };
    enterPrompt = prompt("Enter Prompt");
    exitPrompt = prompt("Exit Prompt");
    SceneObject& h = t.scene().CreateObject("House");
    house = &h.AddComponent<HouseController>();
    house->cameraObject = interiorCamera->handle();
    house->exteriorDoor = outerDoor->handle();
    house->interiorDoor = innerDoor->handle();
    house->interiorPoint = inside->handle();
    house->exteriorPoint = outside->handle();
    house->interactToEnter = enterPrompt->handle();
    house->interactToExit = exitPrompt->handle();
    t.Frames(2, kDt);
  }
  // Rounds to the nearest whole frame, as cutting off could lose one when the division lands just
  // below a whole number.
  void Seconds(float s) { t.Frames(static_cast<int>(std::lround(s / kDt)), kDt); }
  void PressE() {
    input->QueueKey(Key::E, true);
    t.Frames(1, kDt);
    // The release is queued after the frame that handled the press, so it takes effect only when
    // the caller runs more frames.
    input->QueueKey(Key::E, false);
  }
  // Relies on the child's name from SetUp, and on the prompt having such a child.
  Button& ButtonOf(SceneObject* prompt) { return *prompt->FindChild("Button")->GetComponent<Button>(); }
};

// "Closer than": at exactly 2 (outer door) and 1.5 (inner door) the prompt is already gone.
TEST_F(House, PromptsShowExactlyWhileCloserThanTwoAndOneAndAHalf) {
  // A player position and the prompts expected there. At x = 11.51 the outer door is 1.51 away and
  // the inner one 1.49, so both show; at 11.5 the inner distance is exactly 1.5 and its prompt
  // goes.
  struct Case {
    Vec3 player;
    bool enter, exit;
  };
  innerDoor->SetPosition(Vec3(13, 0));  // doors 3 apart: both prompts can show at once
  for (Case c :
       {Case{{8.01f, 0}, true, false}, Case{{8, 0}, false, false}, Case{{10, 1.99f}, true, false},
        Case{{10, -2}, false, false}, Case{{11.51f, 0}, true, true}, Case{{11.5f, 0}, true, false},
        Case{{14.49f, 0}, false, true}, Case{{14.5f, 0}, false, false}, Case{{30, 0}, false, false}}) {
    // Adds the position to a failure message, as all cases share the same two checks.
    SCOPED_TRACE(testing::Message() << c.player.x << ", " << c.player.y);
    player->SetPosition(c.player);
    t.Frames(1, kDt);
    EXPECT_EQ(enterPrompt->activeSelf(), c.enter);
    EXPECT_EQ(exitPrompt->activeSelf(), c.exit);
  }
}

TEST_F(House, TheEKeyEntersUnderTheFadeAndThePromptsButtonLeaves) {
  player->SetPosition(Vec3(11, 0));
  t.Frames(1, kDt);
  ASSERT_TRUE(enterPrompt->activeSelf());
  // Fetched before the key press, as the same object is checked during and after the fade.
  SceneObject& fade = *t.scene().FindPath("Level/Canvas/Fade");
  PressE();
  EXPECT_TRUE(fade.activeSelf()) << "the screen fades before anything moves";
  EXPECT_NEAR(player->position().x, 11, 1e-4);
  PressE();  // again while the fade runs: the same outcome
  // Long enough for the picture to go dark, the player to move and the picture to return.
  Seconds(2.5f);
  EXPECT_TRUE(interiorCamera->activeSelf());
  EXPECT_EQ(player->position(), inside->position());
  EXPECT_FALSE(fade.activeSelf()) << "the picture comes back on its own";
  EXPECT_FALSE(enterPrompt->activeSelf());
  EXPECT_TRUE(exitPrompt->activeSelf());

  // Leaving goes through the button instead of the key, so both ways of using a door are covered,
  // one in each direction.
  ButtonOf(exitPrompt).Click();
  Seconds(2.5f);
  EXPECT_FALSE(interiorCamera->activeSelf());
  EXPECT_EQ(player->position(), outside->position());
  EXPECT_TRUE(enterPrompt->activeSelf());
  EXPECT_FALSE(exitPrompt->activeSelf());
}

// The shipped house on the shipped level: while its fade runs, the door button it shows is drawn
// under the fade (and under the level's panels), not on top of the covered picture.
TEST(ShippedHouse, ItsDoorButtonIsDrawnUnderTheFadeAndThePausePanel) {
  testsupport::TestEngine t;
  auto& input = t.engine.GetOrAddService<Input>();
  t.engine.scenes().AddInline("House Level",
                              {{"objects",
                                {{{"template", "templates/Level.json"}},
                                 {{"template", "templates/world/House.json"}, {"position", {10, 0, 0}}},
                                 {{"name", "Player"}, {"tag", "Player"}, {"position", {10.5, 0, 0}}}}}});
  ASSERT_TRUE(t.engine.LoadSceneNow("House Level"));
  t.Frames(2, kDt);
  SceneObject* prompt = t.scene().FindPath("House/Prompts/Enter Prompt");
  SceneObject* fade = t.scene().FindPath("Level/Canvas/Fade");
  SceneObject* pause = t.scene().FindPath("Level/Canvas/Pause Panel");
  ASSERT_TRUE(prompt && fade && pause);
  ASSERT_TRUE(prompt->activeSelf()) << "the hero stands at the door";
  // Numbers the widgets in the order they are walked, which is the order of drawing: a later
  // number lies on top. -1 means never visited, and the two checks stop a hidden widget from
  // passing as underneath.
  auto drawnAfter = [&](const SceneObject& over, const SceneObject& under) {
    int i = 0, overAt = -1, underAt = -1;
    WalkInterface(t.scene(), 1280, 720, [&](SceneObject& o, const WidgetPlacement&) {
      if (&o == &over) overAt = i;
      if (&o == &under) underAt = i;
      ++i;
    });
    EXPECT_GE(underAt, 0) << under.name() << " is drawn";
    EXPECT_GE(overAt, 0) << over.name() << " is drawn";
    return overAt > underAt;
  };

  input.QueueKey(Key::E, true);
  t.Frames(1, kDt);
  input.QueueKey(Key::E, false);
  // A few frames into the fade, while the player still stands at the door, so the fade and the
  // prompt are visible together.
  t.Frames(10, kDt);
  ASSERT_TRUE(fade->activeSelf());
  ASSERT_TRUE(prompt->activeSelf()) << "the hero has not moved yet";
  EXPECT_TRUE(drawnAfter(*fade, *prompt)) << "the fade covers the door button";

  t.Frames(150, kDt);
  ASSERT_FALSE(fade->activeSelf());
  pause->SetActive(true);
  SceneObject* exitPrompt = t.scene().FindPath("House/Prompts/Exit Prompt");
  ASSERT_NE(exitPrompt, nullptr);
  // Both are switched on by hand, so the comparison needs neither a real pause nor the player's
  // distance to the door.
  exitPrompt->SetActive(true);
  EXPECT_TRUE(drawnAfter(*pause, *exitPrompt)) << "the pause panel covers it too";
}

TEST_F(House, ALethalBlowOnAHouseChangesNothing) {
  house->OnDeath();
  // Destruction may only take effect at the end of a frame, so the checks wait for two.
  t.Frames(2, kDt);
  EXPECT_FALSE(house->IsDestroyed());
  EXPECT_TRUE(house->object().activeSelf());
}

}  // namespace
