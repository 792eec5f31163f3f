// The settings as a level sees them: the pause panel's sliders and our own settings, applied when a
// level starts and the moment they change there.
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include "game/audio/AudioManager.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/MenuTestSupport.h"
#include "game/menu/UI_Selector.h"
#include "platform/render/CameraShake.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"

using menutest::Game;
using menutest::kSettings;

namespace {

const std::string kPanel = "Level/Canvas/Pause Panel/Settings Panel/Window/";

// Goes in by the same clicks as a player, since the settings are a panel inside the pause panel.
// The frame lets the opened panel settle before it is used.
void OpenLevelSettings(Game& g) {
  g.Get<platform::Button>("Level/Canvas/Pause Button").Click();
  g.Get<platform::Button>("Level/Canvas/Pause Panel/Window/Settings Button").Click();
  g.Frames(1);
}

// Gives -1 when no entry of that name has a source, a value no expected volume equals, so a
// missing sound fails the check.
float VolumeOf(Game& g, const char* name) {
  for (const game::Audio& a : game::Level(g.engine()).audio()->audios)
    if (a.name == name && a.source) return a.source->volume();
  return -1;
}

}  // namespace

TEST(LevelSettings, ThePauseSlidersActAtOnceAndTheMenuStartsFromTheirValues) {
  Game g;
  g.Load("Sandbox");
  g.Seconds(1);
  OpenLevelSettings(g);
  auto& music = g.Get<platform::Slider>(kPanel + "Music/Music Slider");
  auto& sound = g.Get<platform::Slider>(kPanel + "Sound/Sound Slider");
  // With nothing stored, music starts at half and sound at full.
  EXPECT_FLOAT_EQ(music.value, 0.5f);
  EXPECT_FLOAT_EQ(sound.value, 1.0f);
  EXPECT_FALSE(g.prefs().HasKey("music_volume")) << "setting the sliders up stores nothing";
  music.SetValue(0.2f);
  sound.SetValue(0.7f);
  // Readable from the store at once, though not yet written out.
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("music_volume"), 0.2f);
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("sound_volume"), 0.7f);
  // The sound slider reaches the level's own audio source without a reload.
  EXPECT_FLOAT_EQ(VolumeOf(g, "jump"), 0.7f);
  EXPECT_TRUE(g.prefs().dirty()) << "these sliders leave the write to the store's next flush";

  g.Get<platform::Button>("Level/Canvas/Pause Panel/Window/Main Menu Button").Click();
  g.Frames(2);
  ASSERT_EQ(g.engine().activeSceneName(), "Main Menu");
  g.Get<platform::Button>("Canvas/Buttons/Settings Button").Click();
  g.Frames(1);
  // Different slider objects in another scene: the values can come only through the stored
  // settings.
  EXPECT_FLOAT_EQ(g.Get<platform::Slider>(kSettings + "Music/Music Slider").value, 0.2f);
  EXPECT_FLOAT_EQ(g.Get<platform::Slider>(kSettings + "Sound/Sound Slider").value, 0.7f);
}

// Stored settings of our own reach a level when it starts.
TEST(LevelSettings, ShakeFlashesAndControlSizeApplyWhenALevelStarts) {
  // The three stored settings, then what each should become. Shake 0, 1, 2 gives 0, 0.5, 1;
  // flashes 0, 1 gives 1, 0.25; controls 0, 1, 2 gives 0.8, 1, 1.25.
  struct Case {
    int shake, flashes, controls;
    float strength, flash, scale;
  };
  for (const Case& c : {Case{2, 0, 1, 1.0f, 1.0f, 1.0f}, Case{1, 1, 0, 0.5f, 0.25f, 0.8f},
                        Case{0, 1, 2, 0.0f, 0.25f, 1.25f}}) {
    // Packs the case into digits for the failure message: shake 2, flashes 0, controls 1 reads
    // 201.
    SCOPED_TRACE(c.shake * 100 + c.flashes * 10 + c.controls);
    Game g;
    g.engine().Get<platform::Renderer>();
    // Stored before the level loads, because the level takes them up as it starts.
    g.prefs().SetInt("ShakeStrength", c.shake);
    g.prefs().SetInt("ReducedFlashes", c.flashes);
    g.prefs().SetInt("ControlsSize", c.controls);
    g.Load("Sandbox");
    g.Frames(1);
    auto& shake = g.engine().Get<platform::CameraShake>();
    EXPECT_FLOAT_EQ(shake.strength, c.strength);
    EXPECT_FLOAT_EQ(g.engine().Service<platform::Renderer>()->flashStrength, c.flash);
    auto& jump = g.At("Level/Canvas/Controls/Jump Button");
    EXPECT_FLOAT_EQ(jump.localScale().x, c.scale);
    // The offset grows with the size: -32 at 0.8 and -50 at 1.25. Scaling the button alone would
    // change its gap to the corner.
    EXPECT_FLOAT_EQ(jump.localPosition().x, -40 * c.scale) << "it keeps its corner";
    EXPECT_FLOAT_EQ(g.Get<platform::Joystick>("Level/Canvas/Controls/Joystick").radius, 90 * c.scale);
    // A shake has to be running for the offset to mean anything; at strength 0 it must stay
    // exactly 0.
    shake.ShakeOnce(5, 8, 0.1f, 0.5f);
    g.Seconds(0.2f);
    if (c.strength == 0)
      EXPECT_EQ(shake.offset().x, 0.0f);
    else
      EXPECT_NE(shake.offset().x, 0.0f);
  }
}

// The pause panel has no apply button: its selectors store and act the moment they move.
TEST(LevelSettings, ThePauseSelectorsStoreAndActAtOnce) {
  Game g;
  g.Load("Sandbox");
  g.Frames(1);
  OpenLevelSettings(g);
  // Full is the last choice (2), so a step to the right wraps round to 0.
  g.Get<platform::Button>(kPanel + "Screen Shake/Right").Click();  // full -> off
  // The default of -1 is not one of the choices, so a setting that was never stored cannot pass
  // for off.
  EXPECT_EQ(g.prefs().GetInt("ShakeStrength", -1), 0);
  EXPECT_FLOAT_EQ(g.engine().Get<platform::CameraShake>().strength, 0.0f);
  g.Get<platform::Button>(kPanel + "Control Size/Right").Click();  // medium -> large
  EXPECT_EQ(g.prefs().GetInt("ControlsSize", -1), 2);
  EXPECT_FLOAT_EQ(g.At("Level/Canvas/Controls/Attack Button").localScale().x, 1.25f);
  g.Get<platform::Button>(kPanel + "Control Size/Left").Click();
  EXPECT_FLOAT_EQ(g.At("Level/Canvas/Controls/Attack Button").localScale().x, 1.0f);

  // Escape backs out of the settings panel first, then out of the pause panel.
  auto* input = g.engine().Service<platform::Input>();
  // The first press must close just the settings and the second the pause panel; the release
  // between them makes the second a new press.
  for (bool pausedAfter : {true, false}) {
    input->QueueKey(platform::Key::Escape, true);
    g.Frames(1);
    input->QueueKey(platform::Key::Escape, false);
    g.Frames(1);
    EXPECT_FALSE(g.At("Level/Canvas/Pause Panel/Settings Panel").activeSelf());
    EXPECT_EQ(g.At("Level/Canvas/Pause Panel").activeSelf(), pausedAfter);
  }
  // Leaving by the key has to set time running again, as pausing had stopped it.
  EXPECT_FLOAT_EQ(g.engine().time().timeScale, 1);
}

// In the main menu they are applied with the others, and read back as the menu returns.
TEST(LevelSettings, TheMenuAppliesOurSettingsWithTheOthers) {
  Game g;
  g.Load("Main Menu");
  g.Frames(1);
  g.Get<platform::Button>("Canvas/Buttons/Settings Button").Click();
  g.Frames(1);
  g.Get<platform::Button>(kSettings + "Screen Shake/Left").Click();  // full -> half
  g.Get<platform::Button>(kSettings + "Flashes/Right").Click();      // full -> reduced
  g.Get<platform::Button>(kSettings + "Control Size/Left").Click();  // medium -> small
  EXPECT_FALSE(g.prefs().HasKey("ShakeStrength")) << "the menu's selectors wait for apply";
  g.Get<platform::Button>(kSettings + "Apply Button").Click();
  EXPECT_EQ(g.prefs().GetInt("ShakeStrength", -1), 1);
  EXPECT_EQ(g.prefs().GetInt("ReducedFlashes", -1), 1);
  EXPECT_EQ(g.prefs().GetInt("ControlsSize", -1), 0);
  // Applying loads the menu again, so the selectors are looked up afresh below; the earlier ones
  // belonged to the scene that was replaced.
  g.Seconds(0.3f);
  ASSERT_EQ(g.Loads("Main Menu"), 2);
  g.Get<platform::Button>("Canvas/Buttons/Settings Button").Click();
  g.Frames(1);
  EXPECT_EQ(g.Get<game::UI_Selector>(kSettings + "Screen Shake").GetKey(), "shake_half");
  EXPECT_EQ(g.Get<game::UI_Selector>(kSettings + "Flashes").GetKey(), "flashes_reduced");
  EXPECT_EQ(g.Get<game::UI_Selector>(kSettings + "Control Size").GetKey(), "controls_small");
  // The shake strength is already in force in the menu, before a level has been loaded.
  EXPECT_FLOAT_EQ(g.engine().Get<platform::CameraShake>().strength, 0.5f);
  g.Load("Sandbox");
  g.Frames(1);
  EXPECT_FLOAT_EQ(g.At("Level/Canvas/Controls/Jump Button").localScale().x, 0.8f);
}
