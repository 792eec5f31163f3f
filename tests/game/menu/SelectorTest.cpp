// Option selectors built in code: wrap-around, one entry, an unknown option and stored positions
// outside the entries.
#include <gtest/gtest.h>

#include "game/audio/AudioManager.h"
#include "game/menu/MenuTestSupport.h"
#include "game/menu/UI_Selector.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

using game::UI_Selector;
using menutest::Game;
using nlohmann::json;
using platform::Log;

namespace {

// A canvas with one selector: arrows, a label and the audio manager whose "button" it plays.
json SelectorScene(const std::string& code, const std::vector<std::string>& keys) {
  // Puts a WidgetRect ahead of the components passed in, so the callers list only what makes each
  // widget different.
  auto widget = [](const char* name, json components) {
    components.insert(components.begin(), json{{"type", "WidgetRect"}});
    return json{{"name", name}, {"components", components}};
  };
  // The three paths start at the scene's root and have to match the names of the canvas, the
  // selector and the children added below. Shown and Click use the same paths.
  json sel = widget("Selector", json::array({{{"type", "UI_Selector"},
                                              {"fields",
                                               {{"selectorCode", code},
                                                {"keys", keys},
                                                {"leftButton", "Canvas/Selector/Left"},
                                                {"rightButton", "Canvas/Selector/Right"},
                                                {"textMesh", "Canvas/Selector/Value"}}}}}));
  sel["children"] = json::array({widget("Left", json::array({{{"type", "Image"}}, {{"type", "Button"}}})),
                                 widget("Right", json::array({{{"type", "Image"}}, {{"type", "Button"}}})),
                                 widget("Value", json::array({{{"type", "TextLabel"}}}))});
  return {{"objects", json::array({{{"template", "templates/AudioManager.json"}},
                                   {{"name", "Canvas"},
                                    {"components", json::array({{{"type", "Canvas"}}})},
                                    {"children", json::array({sel})}}})}};
}

// Make loads a new scene each time, but the store lives as long as the fixture. A test therefore
// sets stored positions before calling Make, and values from one call are still there in the next.
// The returned pointer belongs to the scene just loaded and must not be used after another Make.
struct SelectorFixture : testing::Test {
  Game g;
  int made = 0;
  UI_Selector* Make(const std::string& code, const std::vector<std::string>& keys) {
    // The language is fixed before the scene loads, so the expected texts can be written in
    // English.
    g.prefs().SetString("lang", "en");
    // The counter gives each scene a name of its own, "Selector Test 0", then "Selector Test 1",
    // so a test can call Make in a loop.
    const std::string name = "Selector Test " + std::to_string(made++);
    g.engine().scenes().AddInline(name, SelectorScene(code, keys));
    g.Load(name);
    g.Frames(1);
    return &g.Get<UI_Selector>("Canvas/Selector");
  }
  std::string Shown() { return g.Get<platform::TextLabel>("Canvas/Selector/Value").GetText(); }
  void Click(const char* arrow) { g.Get<platform::Button>(std::string("Canvas/Selector/") + arrow).Click(); }
  // Counts every "button" sound played since the engine started, not just those since the last
  // click, and gives 0 without an audio system.
  int ButtonSounds() {
    int n = 0;
    if (auto* audio = g.engine().Service<platform::AudioSystem>())
      for (const auto& p : audio->played()) n += p.name == "button";
    return n;
  }
};

}  // namespace

TEST_F(SelectorFixture, StepsWrapAroundAtBothEnds) {
  g.prefs().SetInt("ThrowSpeed", 2);
  UI_Selector* s = Make("ThrowSpeed", {"throw_slow", "throw_normal", "throw_fast"});
  EXPECT_EQ(s->text, (std::vector<std::string>{"Slow", "Normal", "Fast"}));
  EXPECT_EQ(s->GetIndex(), 2);
  EXPECT_EQ(Shown(), "Fast");
  // With three entries, Right from index 2 goes to 0, Left from 0 goes back to 2, and a further
  // Left reaches 1.
  Click("Right");
  EXPECT_EQ(s->GetIndex(), 0);
  EXPECT_EQ(Shown(), "Slow");
  Click("Left");
  EXPECT_EQ(s->GetIndex(), 2);
  Click("Left");
  EXPECT_EQ(s->GetIndex(), 1);
  EXPECT_EQ(s->GetKey(), "throw_normal");
  EXPECT_EQ(g.prefs().GetInt("ThrowSpeed"), 2) << "moving stores nothing";
}

TEST_F(SelectorFixture, OneEntryStaysOnItAndStillClicks) {
  UI_Selector* s = Make("Graphics", {"graphics_simple"});
  for (const char* arrow : {"Left", "Right", "Right"}) {
    Click(arrow);
    EXPECT_EQ(s->GetIndex(), 0) << arrow;
    EXPECT_EQ(Shown(), "Simple");
  }
  // Three clicks give three sounds even though the index stayed at 0, so the sound follows the
  // click and not a change of entry.
  EXPECT_EQ(ButtonSounds(), 3);
}

TEST_F(SelectorFixture, NothingStoredStartsOnEachOptionsDefault) {
  struct Case {
    const char* code;
    int index;
  };
  for (const Case& c : {Case{"Graphics", 0}, Case{"ThrowSpeed", 1}, Case{"ShakeStrength", 2},
                        Case{"ControlsSize", 1}, Case{"ReducedFlashes", 0}}) {
    SCOPED_TRACE(c.code);
    // All options get the same three keys, which shows that the default depends on the code alone.
    // Three entries are needed to make room for the highest default, 2.
    UI_Selector* s = Make(c.code, {"shake_off", "shake_half", "shake_full"});
    EXPECT_EQ(s->GetIndex(), c.index);
  }
}

TEST_F(SelectorFixture, AnUnknownOptionIsLoggedAndStartsOnTheFirstEntry) {
  UI_Selector* s = Make("Difficulty", {"throw_slow", "throw_normal"});
  EXPECT_TRUE(Log::Contains("Selector error!", platform::LogLevel::Error));
  EXPECT_EQ(s->GetIndex(), 0);
  EXPECT_EQ(Shown(), "Slow");
}

// A position from a build with more entries, or a damaged one, shows a real entry: the option's
// default, or for the language the one in force.
TEST_F(SelectorFixture, AStoredPositionOutsideTheEntriesShowsAValidOne) {
  struct Case {
    const char* code;
    int stored;
    int shown;
  };
  // Valid positions here are 0 to 2. Graphics tries 3, the first one past the end, while throw
  // speed tries one far above and one below zero.
  for (const Case& c : {Case{"ThrowSpeed", 7, 1}, Case{"ThrowSpeed", -3, 1}, Case{"Graphics", 3, 0},
                        Case{"Language", 20, 1}}) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.stored));
    g.prefs().SetInt(c.code, c.stored);
    UI_Selector* s = Make(c.code, {"turkish", "german", "english"});
    if (c.code == std::string("Language")) {
      // Make() speaks English; the language in force decides, so look again in German.
      g.prefs().SetString("lang", "de");
      // The panel is updated by hand so that the selector looks at the changed language: "de"
      // matches the key "german", which is at index 1 in this list, and the stored 20 plays no
      // part.
      s->UpdatePanel();
    }
    EXPECT_EQ(s->GetIndex(), c.code == std::string("Language") ? 1 : c.shown);
    EXPECT_EQ(Shown(), s->text[static_cast<size_t>(s->GetIndex())]);
    // Stepping has to start from the corrected entry as well. A step from the stored 7 or -3 could
    // leave the range even though the label looked right.
    Click("Right");
    EXPECT_GE(s->GetIndex(), 0);
    EXPECT_LT(s->GetIndex(), 3);
  }
}
