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
// One whole key press: a frame with the key down, then a frame with it up. Without the release a
// second press of the same key would not be a new one, and the tests below often repeat a key.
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
  EXPECT_FALSE(g.scene().FindPath("Canvas/Buttons/Focus Frame")->activeSelf())
      << "a pointer player sees no focus";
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

  // Opened with a key, the settings show their focus at once; it moves as the rows lie on the screen
  // (two columns of settings over a row of two buttons).
  auto& settings = g.Get<game::UI_MenuFocus>("Canvas/Settings Panel");
  ASSERT_NE(settings.focused(), nullptr) << "opened with a key, the focus shows at once";
  EXPECT_EQ(settings.focused()->name(), "Graphics");
  Press(g, Key::Right);
  EXPECT_EQ(g.Get<game::UI_Selector>(kSettings + "Graphics").GetIndex(), 1);
  for (const char* expected : {"Throw Speed", "Language", "Music Slider"}) {
    Press(g, Key::Down);
    EXPECT_EQ(settings.focused()->name(), expected) << "down goes to the row below, not up the next column";
  }
  Press(g, Key::Left);
  EXPECT_FLOAT_EQ(g.Get<platform::Slider>(kSettings + "Music/Music Slider").value, 0.4f);
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("music_volume"), 0.4f);
  for (auto [key, expected] : {std::pair{Key::Down, "Apply Button"},
                               {Key::Right, "Back Button"},
                               {Key::Up, "Sound Slider"},
                               {Key::Up, "Control Size"},
                               {Key::Down, "Sound Slider"},
                               {Key::Down, "Back Button"},
                               {Key::Left, "Apply Button"},
                               {Key::Down, "Graphics"},
                               {Key::Up, "Apply Button"}}) {
    Press(g, key);
    EXPECT_EQ(settings.focused()->name(), expected);
  }
  Press(g, Key::Space);
  EXPECT_EQ(g.prefs().GetInt("Graphics"), 1) << "space pressed apply";
}

// A level's pause panel played with the keys: Escape opens it, the keys move through its buttons and
// its settings, and the key that resumes does not also jump.
TEST(MenuFocus, ThePausePanelAndItsSettingsTakeTheKeys) {
  Game g;
  g.Load("Sandbox");
  g.Seconds(1);
  const std::string window = "Level/Canvas/Pause Panel/Window";
  Press(g, Key::Escape);
  ASSERT_TRUE(g.At("Level/Canvas/Pause Panel").activeSelf());
  auto& focus = g.Get<game::UI_MenuFocus>(window);
  EXPECT_EQ(focus.focused(), nullptr) << "a pointer player sees no focus";
  Press(g, Key::Down);
  ASSERT_NE(focus.focused(), nullptr);
  EXPECT_EQ(focus.focused()->name(), "Close Button");
  for (const char* expected : {"Restart Button", "Settings Button", "Main Menu Button", "Close Button"}) {
    Press(g, Key::Down);
    EXPECT_EQ(focus.focused()->name(), expected);
  }
  Press(g, Key::Up);
  Press(g, Key::Up);
  EXPECT_EQ(focus.focused()->name(), "Settings Button");

  Press(g, Key::Return);
  const std::string panel = "Level/Canvas/Pause Panel/Settings Panel";
  ASSERT_TRUE(g.At(panel).activeSelf());
  EXPECT_FALSE(g.At(window + "/Settings Button/Focus Frame").activeInScene())
      << "the panel above has the keys";
  auto& settings = g.Get<game::UI_MenuFocus>(panel);
  ASSERT_NE(settings.focused(), nullptr) << "opened with a key, the focus shows at once";
  EXPECT_EQ(settings.focused()->name(), "Music Slider");
  auto& music = g.Get<platform::Slider>(panel + "/Window/Music/Music Slider");
  const float before = music.value;
  Press(g, Key::Right);
  EXPECT_NEAR(music.value, before + game::UI_MenuFocus::kSliderStep, 1e-4f);
  EXPECT_NEAR(g.prefs().GetFloat("music_volume"), music.value, 1e-4f);
  Press(g, Key::Escape);
  EXPECT_FALSE(g.At(panel).activeSelf());
  EXPECT_TRUE(g.At("Level/Canvas/Pause Panel").activeSelf());

  // Back on the pause panel: the first key shows the focus where it was, Up reaches Resume.
  Press(g, Key::Down);
  EXPECT_EQ(focus.focused()->name(), "Settings Button");
  Press(g, Key::Up);
  Press(g, Key::Up);
  ASSERT_EQ(focus.focused()->name(), "Close Button");
  platform::SceneObject* hero = g.scene().FindWithTag("Player");
  ASSERT_NE(hero, nullptr);
  const float y = hero->position().y;
  Press(g, Key::Space);
  EXPECT_FALSE(g.At("Level/Canvas/Pause Panel").activeSelf());
  EXPECT_FLOAT_EQ(g.engine().time().timeScale, 1);
  g.Seconds(0.5f);
  EXPECT_NEAR(hero->position().y, y, 0.05f) << "the Space that resumed is no jump";
}
