// The shipped main menu scene, played with a fresh or a prepared preferences store.
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include "game/audio/AudioManager.h"
#include "game/menu/EndingTextMainMenu.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/MenuTestSupport.h"
#include "game/menu/UI_Selector.h"
#include "platform/core/Log.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

using game::MainMenuController;
using game::UI_Selector;
using menutest::Game;
using menutest::kSettings;
using platform::Log;

namespace {

// Plays the shipped main menu through its buttons, sliders and controller, and checks what reaches
// the preferences store, the labels, the music and the loaded scene. A test prepares the store
// first where it needs one, then loads the scene and runs at least a frame before it reads
// anything. Settings rows are read once the settings panel has been opened and has had a frame of
// its own. The helpers look a component up by its path on each call, so they also work after a
// reload, and a wrong path throws instead of giving null.
MainMenuController& Menu(Game& g) {
  return g.Get<MainMenuController>("Main Menu");
}
UI_Selector& Selector(Game& g, const std::string& row) {
  return g.Get<UI_Selector>(kSettings + row);
}
platform::Slider& SliderAt(Game& g, const std::string& path) {
  return g.Get<platform::Slider>(kSettings + path);
}
std::string LabelOf(Game& g, const std::string& path) {
  return g.Get<platform::TextLabel>(path).GetText();
}

// The settings panel opens, and its selectors and sliders take their first frame.
void OpenSettings(Game& g) {
  g.Get<platform::Button>("Canvas/Buttons/Settings Button").Click();
  g.Frames(1);
}

// Steps a selector with its right button until it shows `key`.
void MoveTo(Game& g, const std::string& row, const std::string& key) {
  UI_Selector& s = Selector(g, row);
  // Right wraps from the last entry to the first, so one click per key is enough to pass every
  // entry from any start. The bound also ends the loop when the key is not in the list.
  for (size_t i = 0; i < s.keys.size() && s.GetKey() != key; ++i)
    g.Get<platform::Button>(kSettings + row + "/Right").Click();
  // A fatal assertion returns from this helper only, which is why it has to be void. The calling
  // test records the failure and runs on.
  ASSERT_EQ(s.GetKey(), key);
}

float MusicVolume(Game& g) {
  for (const game::Audio& a : game::Level(g.engine()).audio()->audios)
    if (a.name == "main_menu" && a.source) return a.source->volume();
  // No source for the menu music gives -1, which neither the check for a volume above zero nor the
  // one for an exact slider value can accept.
  return -1;
}

}  // namespace

TEST(MainMenu, FirstStartHasNothingToContinueDefaultVolumesAndNoPostProcessing) {
  Game g;
  g.Load("Main Menu");
  g.Frames(1);
  OpenSettings(g);
  EXPECT_FALSE(g.Get<platform::Button>("Canvas/Buttons/Continue Button").interactable);
  EXPECT_FALSE(Menu(g).canContinue);
  EXPECT_FLOAT_EQ(SliderAt(g, "Music/Music Slider").value, 0.5f);
  EXPECT_FLOAT_EQ(SliderAt(g, "Sound/Sound Slider").value, 1.0f);
  EXPECT_FALSE(g.Get<platform::PostProcessingLayer>("Main Camera").IsOn());
  EXPECT_TRUE(Log::Contains("Error"));  // the saved level's name, as none is stored
  // Setting the sliders up stored nothing.
  EXPECT_FALSE(g.prefs().HasKey("music_volume"));
  EXPECT_FALSE(g.prefs().HasKey("sound_volume"));
  EXPECT_EQ(Selector(g, "Graphics").GetIndex(), 0);
  // Throw speed starts on its middle entry, not on the first, so an index of 0 here would mean
  // that the option's default was not applied.
  EXPECT_EQ(Selector(g, "Throw Speed").GetIndex(), 1);
  EXPECT_EQ(LabelOf(g, "Canvas/Buttons/Continue Button/Label"), "Continue");
  g.Seconds(1);
  EXPECT_GT(MusicVolume(g), 0.0f) << "the menu music plays at the slider's volume";
  // Every line has to be at Message level, so the "Error" looked for above is the text of a plain
  // message and not a reported error.
  for (const auto& l : Log::Lines()) EXPECT_EQ(l.level, platform::LogLevel::Message) << l.text;
}

// The language chosen from the device on the first start is the one the language selector shows.
TEST(MainMenu, FirstStartLanguageSelectorShowsTheLanguageInForce) {
  // The device's locale goes in; the other fields are the code stored under "lang", the index
  // stored under "Language", the selector key at that index and the Continue label in that
  // language. Most locales shorten to the bare language, as de-DE to de, while zh-Hant-TW keeps
  // its region and becomes zh-TW.
  struct Case {
    const char* device;
    const char* lang;
    int position;
    const char* key;
    const char* label;
  };
  for (const Case& c :
       {Case{"en-US", "en", 13, "english", "Continue"}, Case{"de-DE", "de", 1, "german", "Weiter"},
        Case{"ja-JP", "ja", 8, "japanese", "つづきから"},
        Case{"zh-Hant-TW", "zh-TW", 7, "chinese-tw", "繼續"}}) {
    SCOPED_TRACE(c.device);
    // A new Game per case brings its own data folder, so the choice stored by one case cannot turn
    // the next into a second start.
    Game g(c.device);
    g.Load("Main Menu");
    g.Frames(1);
    OpenSettings(g);
    EXPECT_EQ(g.prefs().GetString("lang"), c.lang);
    // The fallback of -1 is no valid position, so a key that was never stored cannot pass for one.
    EXPECT_EQ(g.prefs().GetInt("Language", -1), c.position);
    EXPECT_EQ(Selector(g, "Language").GetKey(), c.key);
    EXPECT_EQ(LabelOf(g, "Canvas/Buttons/Continue Button/Label"), c.label);
    // Applying without touching anything keeps the language.
    Menu(g).ApplySettings();
    EXPECT_EQ(g.prefs().GetString("lang"), c.lang);
  }
}

// A store from before the position was kept with the language: the selector shows the language in
// force, and applying another setting leaves the language alone.
TEST(MainMenu, ALanguagePositionThatNamesAnotherLanguageGivesWayToTheLanguageInForce) {
  Game g;
  g.prefs().SetInt("config", 1);
  g.prefs().SetString("lang", "fr");
  // Position 0 is not the French entry, which sits at 3, so the two stored values contradict each
  // other before the menu loads.
  g.prefs().SetInt("Language", 0);
  g.Load("Main Menu");
  g.Frames(1);
  OpenSettings(g);
  EXPECT_EQ(Selector(g, "Language").GetKey(), "french");
  MoveTo(g, "Throw Speed", "throw_fast");
  Menu(g).ApplySettings();
  EXPECT_EQ(g.prefs().GetString("lang"), "fr");
  // Applying throw speed also writes the language position afresh from the entry shown: the stored
  // 0 becomes 3 while "lang" stays "fr".
  EXPECT_EQ(g.prefs().GetInt("Language", -1), 3);
  EXPECT_EQ(g.prefs().GetInt("ThrowSpeed", -1), 2);
}

TEST(MainMenu, ApplyGermanStoresTheCodeAndReloadsTheMenuInGerman) {
  Game g;
  g.Load("Main Menu");
  g.Frames(1);
  OpenSettings(g);
  MoveTo(g, "Language", "german");
  EXPECT_EQ(g.prefs().GetString("lang"), "en") << "moving stores nothing";
  // The real button is clicked here, so the test also covers its connection to the controller,
  // which a direct call to ApplySettings skips.
  g.Get<platform::Button>(kSettings + "Apply Button").Click();
  EXPECT_EQ(g.prefs().GetString("lang"), "de");
  EXPECT_EQ(g.prefs().GetInt("Language", -1), 1);
  // The reload comes with a delay. After 0.15 seconds the menu has loaded once, and after 0.25
  // seconds in all it has loaded twice.
  g.Seconds(0.15f);
  EXPECT_EQ(g.Loads("Main Menu"), 1);
  g.Seconds(0.1f);
  EXPECT_EQ(g.Loads("Main Menu"), 2);
  g.Frames(1);
  EXPECT_EQ(LabelOf(g, "Canvas/Buttons/New Game Button/Label"), "Neues Spiel");
  // The reloaded menu starts with its panel closed, so it is opened again to let the new selectors
  // fill their labels.
  OpenSettings(g);
  EXPECT_EQ(LabelOf(g, kSettings + "Title"), "Einstellungen");
  EXPECT_EQ(LabelOf(g, kSettings + "Throw Speed/Value"), "Normal");
  EXPECT_EQ(LabelOf(g, kSettings + "Flashes/Value"), "Voll");
  EXPECT_EQ(LabelOf(g, kSettings + "Language/Value"), "Deutsch");
  EXPECT_EQ(Selector(g, "Language").GetKey(), "german");
}

TEST(MainMenu, AnUnknownLanguageKeyIsLoggedAndLeavesNoLanguage) {
  Game g;
  g.Load("Main Menu");
  g.Frames(1);
  OpenSettings(g);
  // Only the key under the current index is replaced; the index stays. GetKey then returns a name
  // that no language matches when the settings are applied.
  Selector(g, "Language").keys[static_cast<size_t>(Selector(g, "Language").GetIndex())] = "klingon";
  Menu(g).ApplySettings();
  EXPECT_TRUE(Log::Contains("Error in Language Selector klingon", platform::LogLevel::Error));
  // The fallback would come back only if the key were missing, so this tells a stored value from
  // none at all.
  EXPECT_EQ(g.prefs().GetString("lang", "unset"), "");
}

TEST(MainMenu, GraphicsOnePostProcessesTheMenuAfterTheReloadAndEveryLevel) {
  Game g;
  g.Load("Main Menu");
  g.Frames(1);
  OpenSettings(g);
  MoveTo(g, "Graphics", "graphics_glow");
  Menu(g).ApplySettings();
  EXPECT_EQ(g.prefs().GetInt("Graphics"), 1);
  g.Seconds(0.3f);
  // Without the second load the camera below would still be the one from before the change, so the
  // test stops here if it did not happen.
  ASSERT_EQ(g.Loads("Main Menu"), 2);
  EXPECT_TRUE(g.Get<platform::PostProcessingLayer>("Main Camera").IsOn());
  g.Load("Sandbox");
  g.Frames(1);
  EXPECT_TRUE(g.Get<platform::PostProcessingLayer>("Main Camera").IsOn());
}

TEST(MainMenu, AMovedSelectorThatIsNotAppliedShowsTheStoredEntryAgain) {
  Game g;
  g.Load("Main Menu");
  g.Frames(1);
  OpenSettings(g);
  g.Get<platform::Button>(kSettings + "Throw Speed/Right").Click();
  EXPECT_EQ(Selector(g, "Throw Speed").GetIndex(), 2);
  EXPECT_EQ(LabelOf(g, kSettings + "Throw Speed/Value"), "Fast");
  g.Load("Main Menu");
  g.Frames(1);
  OpenSettings(g);
  EXPECT_EQ(Selector(g, "Throw Speed").GetIndex(), 1);
  EXPECT_EQ(LabelOf(g, kSettings + "Throw Speed/Value"), "Normal");
  // With no key stored, the index of 1 seen after the reload is the option's default and not a
  // saved position.
  EXPECT_FALSE(g.prefs().HasKey("ThrowSpeed"));
}

// The main menu's sliders act and store at once, and the value is on disk without a flush on the
// frame; a restart of the game finds it.
TEST(MainMenu, SlidersActAtOnceAndTheValueReachesTheDisk) {
  Game g;
  g.Load("Main Menu");
  g.Seconds(1);
  OpenSettings(g);
  for (float v : {0.9f, 0.6f, 0.25f}) SliderAt(g, "Music/Music Slider").SetValue(v);
  SliderAt(g, "Sound/Sound Slider").SetValue(0.4f);
  // No frame runs between moving the slider and this check, so the volume has to change within
  // SetValue itself. Of the three values set, the last one counts.
  EXPECT_FLOAT_EQ(MusicVolume(g), 0.25f);
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("music_volume"), 0.25f);
  g.prefs().WaitForBackgroundSave();
  // A second store opened on the same file reads what was written, not what the running game holds
  // in memory. The background save has to finish first, or the file could still be older.
  platform::Preferences onDisk(g.prefs().filePath());
  EXPECT_FLOAT_EQ(onDisk.GetFloat("music_volume"), 0.25f);
  EXPECT_FLOAT_EQ(onDisk.GetFloat("sound_volume"), 0.4f);
  // Start destroys the engine and builds a new one on the same data folder, so references taken
  // from the old run must not be used after it.
  g.Start();
  g.Load("Main Menu");
  g.Frames(1);
  OpenSettings(g);
  EXPECT_FLOAT_EQ(SliderAt(g, "Music/Music Slider").value, 0.25f);
  EXPECT_FLOAT_EQ(SliderAt(g, "Sound/Sound Slider").value, 0.4f);
}

TEST(MainMenu, ContinueLoadsTheSavedLevelBehindTheFade) {
  Game g;
  g.prefs().SetString("SavedLevel", "Sandbox");
  g.Load("Main Menu");
  g.Frames(1);
  ASSERT_TRUE(g.Get<platform::Button>("Canvas/Buttons/Continue Button").interactable);
  EXPECT_TRUE(Menu(g).canContinue);
  g.Get<platform::Button>("Canvas/Buttons/Continue Button").Click();
  EXPECT_TRUE(g.At("Canvas/Scene Fade").activeSelf());
  // The level loads between 0.6 and 0.8 seconds after the click; until then the menu is still the
  // active scene under the fade.
  g.Seconds(0.6f);
  EXPECT_EQ(g.engine().activeSceneName(), "Main Menu");
  g.Seconds(0.2f);
  EXPECT_EQ(g.engine().activeSceneName(), "Sandbox");
}

// A player who never applied settings, has reached the evil ending and plays on: the new game keeps
// the settings, the language and the endings and nothing of the progress.
TEST(MainMenu, NewGameKeepsSettingsLanguageAndEndingsAndWipesTheRest) {
  Game g("fr-FR");
  // The reference stays good to the end of the test because scene loads keep the engine, and Start
  // is not called again.
  auto& p = g.prefs();
  p.SetString("SavedLevel", "Sandbox");
  p.SetInt("Heart", 3);
  p.SetInt("Apple", 7);
  p.SetInt("Level01", 1);
  p.SetInt("Level02", 1);
  p.SetInt("axe", 1);
  p.SetInt("Bad", 1);
  p.SetInt("Graphics", 1);
  p.SetFloat("music_volume", 0.3f);
  // Zero differs from this option's default of 2, so finding 0 afterwards shows that the value was
  // kept and not reset.
  p.SetInt("ShakeStrength", 0);
  g.Load("Main Menu");
  g.Frames(1);
  EXPECT_EQ(g.Get<game::EndingTextMainMenu>("Canvas/Endings/Bad Entry").unlocked, 1);
  g.Get<platform::Button>("Canvas/Buttons/New Game Button").Click();
  EXPECT_TRUE(Log::Contains("Do you want to remove your progress?", platform::LogLevel::Warning));

  // Throw speed was not set above, so the new game itself writes the default of 1.
  EXPECT_EQ(p.GetInt("ThrowSpeed", -1), 1);
  EXPECT_EQ(p.GetInt("Graphics", -1), 1);
  EXPECT_EQ(p.GetString("lang"), "fr");
  EXPECT_EQ(p.GetInt("Language", -1), 3);
  EXPECT_EQ(p.GetInt("config"), 1);
  EXPECT_FLOAT_EQ(p.GetFloat("music_volume"), 0.3f);
  EXPECT_FLOAT_EQ(p.GetFloat("sound_volume"), 1.0f);
  EXPECT_EQ(p.GetInt("Bad"), 1);
  EXPECT_FALSE(p.HasKey("Good"));
  EXPECT_FALSE(p.HasKey("Animal"));
  EXPECT_EQ(p.GetInt("ShakeStrength", -1), 0);
  // These checks have to come before the tutorial loads, because it stores itself under
  // "SavedLevel" again.
  for (const char* gone : {"SavedLevel", "Heart", "Apple", "Level01", "Level02", "axe"})
    EXPECT_FALSE(p.HasKey(gone)) << gone;

  EXPECT_TRUE(g.At("Canvas/Scene Fade").activeSelf());
  g.Seconds(0.6f);
  EXPECT_EQ(g.Loads("Tutorial"), 0);
  g.Seconds(0.2f);
  EXPECT_EQ(g.engine().activeSceneName(), "Tutorial");

  // Back in the menu: the tutorial stored itself as the level to continue, the evil ending is still
  // marked, French still in force.
  g.Load("Main Menu");
  g.Frames(1);
  EXPECT_TRUE(g.Get<platform::Button>("Canvas/Buttons/Continue Button").interactable);
  EXPECT_EQ(p.GetString("SavedLevel"), "Tutorial");
  EXPECT_EQ(g.Get<platform::TextLabel>("Canvas/Endings/Bad Entry/Label").color,
            g.Get<game::EndingTextMainMenu>("Canvas/Endings/Bad Entry").unlockedColor);
  EXPECT_NE(g.Get<platform::TextLabel>("Canvas/Endings/Good Entry/Label").color,
            g.Get<game::EndingTextMainMenu>("Canvas/Endings/Good Entry").unlockedColor)
      << "an ending not reached stays in the card's ink";
  EXPECT_EQ(g.Get<platform::Image>("Canvas/Endings/Bad Entry/Image").sprite.path,
            "sprites/menu/ending_bad.png");
  EXPECT_EQ(g.Get<platform::Image>("Canvas/Endings/Good Entry/Image").sprite.path,
            "sprites/menu/ending_locked.png");
  EXPECT_EQ(LabelOf(g, "Canvas/Buttons/Continue Button/Label"), "Continuer");
}

TEST(MainMenu, EscapeBacksOutOfTheSettingsPanelAndQuitEndsTheRun) {
  Game g;
  g.Load("Main Menu");
  g.Frames(1);
  g.Get<platform::Button>("Canvas/Buttons/Settings Button").Click();
  EXPECT_TRUE(g.At("Canvas/Settings Panel").activeSelf());
  g.engine().Service<platform::Input>()->QueueKey(platform::Key::Escape, true);
  g.Frames(1);
  EXPECT_FALSE(g.At("Canvas/Settings Panel").activeSelf());
  // The release needs a frame of its own, so that Escape is no longer held when the test goes on.
  g.engine().Service<platform::Input>()->QueueKey(platform::Key::Escape, false);
  g.Frames(1);

  ASSERT_TRUE(g.At("Canvas/Buttons/Quit Button").activeInScene()) << "desktop builds offer quit";
  // An unsaved change makes the store dirty, without which the last check would pass even if
  // quitting wrote nothing.
  g.prefs().SetInt("Apple", 4);
  g.Get<platform::Button>("Canvas/Buttons/Quit Button").Click();
  EXPECT_TRUE(g.engine().quitRequested());
  EXPECT_FALSE(g.prefs().dirty()) << "quitting writes the store";
}
