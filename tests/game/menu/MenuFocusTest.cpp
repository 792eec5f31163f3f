// The main menu played with the keys (and so the pad, which drives the same keys).
#include <gtest/gtest.h>

#include "game/menu/MenuTestSupport.h"
#include "game/menu/UI_MenuFocus.h"
#include "game/menu/UI_Selector.h"
#include "platform/ui/Slider.h"

using menutest::Game;
using menutest::kSettings;
using platform::Key;

namespace {
void Press(Game& g, Key k) {
  auto* input = g.engine().Service<platform::Input>();
  input->QueueKey(k, true);
  g.Frames(1);
  input->QueueKey(k, false);
  g.Frames(1);
}
}  // namespace

TEST(MenuFocus, KeysMoveThroughTheMenuAndItsSettings) {
  Game g;
  g.Load("Main Menu");
  g.Frames(1);
  EXPECT_FALSE(g.scene().FindPath("Canvas/Buttons/Focus Frame")->activeSelf()) << "a pointer player sees no focus";
  Press(g, Key::Down);  // continue cannot be pressed: new game is the first
  EXPECT_EQ(g.Get<game::UI_MenuFocus>("Canvas/Buttons").focused()->name(), "New Game Button");
  platform::SceneObject* frame = g.scene().FindPath("Canvas/Buttons/New Game Button/Focus Frame");
  ASSERT_NE(frame, nullptr) << "the frame sits on the focused button";
  EXPECT_TRUE(frame->activeInScene());
  for (const char* expected : {"Settings Button", "Quit Button", "New Game Button"}) {
    Press(g, Key::S);
    EXPECT_EQ(g.Get<game::UI_MenuFocus>("Canvas/Buttons").focused()->name(), expected);
  }
  Press(g, Key::Up);
  Press(g, Key::Up);
  EXPECT_EQ(g.Get<game::UI_MenuFocus>("Canvas/Buttons").focused()->name(), "Settings Button");
  Press(g, Key::Return);
  ASSERT_TRUE(g.At("Canvas/Settings Panel").activeSelf());
  EXPECT_FALSE(frame->activeInScene()) << "the covered menu hides its focus";

  auto& settings = g.Get<game::UI_MenuFocus>("Canvas/Settings Panel");
  Press(g, Key::Down);
  EXPECT_EQ(settings.focused()->name(), "Graphics");
  Press(g, Key::Right);
  EXPECT_EQ(g.Get<game::UI_Selector>(kSettings + "Graphics").GetIndex(), 1);
  for (int i = 0; i < 6; ++i) Press(g, Key::Down);
  EXPECT_EQ(settings.focused()->name(), "Music Slider");
  Press(g, Key::Left);
  EXPECT_FLOAT_EQ(g.Get<platform::Slider>(kSettings + "Music/Music Slider").value, 0.4f);
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("music_volume"), 0.4f);
  Press(g, Key::Down);
  Press(g, Key::Down);
  EXPECT_EQ(settings.focused()->name(), "Apply Button");
  Press(g, Key::Space);
  EXPECT_EQ(g.prefs().GetInt("Graphics"), 1) << "space pressed apply";
}
