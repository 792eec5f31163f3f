/*
 * Plays small levels built from inline JSON and checks what the managers do to scores, counters,
 * gauges, fades, pause and music. LevelScene makes the scene, and the Level fixture registers it,
 * loads it, runs one frame and keeps the GameManager. The tests then call the manager or queue
 * input, run a number of frames and read the result back from UI objects found by path. Settings
 * that the level reads as it starts must be stored before Load. The fade and health bar tests need
 * no level and build their few objects by hand, while the music test extends the same JSON with an
 * audio manager.
 */
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <optional>

#include "game/audio/AudioManager.h"
#include "game/core/Fade.h"
#include "game/core/GameAssets.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/player/Health.h"
#include "game/player/HealthBar.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "support/TestEngine.h"

using namespace platform;
using game::GameManager;
using game::UIManager;
using testsupport::TestEngine;

namespace {

using testsupport::kDt;

// A level with just what the managers look for.
json LevelScene(bool withGauges, bool withLayer) {
  json objects = json::array();
  objects.push_back(
      {{"name", "Main Camera"},
       {"components", withLayer ? json::array({{{"type", "Camera"}}, {{"type", "PostProcessingLayer"}}})
                                : json::array({{{"type", "Camera"}}})}});
  objects.push_back(
      {{"name", "Assets"},
       {"components", {{{"type", "GameAssets"}, {"fields", {{"moonSpr", "sprites/ui/moon.png"}}}}}}});
  json ui = {{"name", "UI"},
             {"children",
              {{{"name", "Sun"},
                {"components", {{{"type", "Image"}, {"fields", {{"sprite", "sprites/ui/sun.png"}}}}}}},
               {{"name", "Apples"}, {"components", {{{"type", "TextLabel"}}}}},
               {{"name", "Hearts"}, {"components", {{{"type", "TextLabel"}}}}},
               {{"name", "Start Fade"}, {"active", false}, {"components", {{{"type", "Image"}}}}},
               {{"name", "Pause"},
                {"active", false},
                {"children", {{{"name", "Restart"}, {"components", {{{"type", "Button"}}}}}}}}}}};
  // The manager is given no field for the gauges and finds them by these names. Both begin at fill
  // 0, so whatever a test reads later was put there by the scores.
  if (withGauges) {
    ui["children"].push_back(
        {{"name", "Fill Sun"},
         {"components",
          {{{"type", "Image"},
            {"fields",
             {{"fillAmount", 0}, {"color", "#F2B705"}, {"sprite", "sprites/ui/gauge_sun_fill.png"}}}}}}});
    ui["children"].push_back(
        {{"name", "Fill Moon"},
         {"components",
          {{{"type", "Image"},
            {"fields",
             {{"fillAmount", 0}, {"color", "#6C5CE7"}, {"sprite", "sprites/ui/gauge_moon_fill.png"}}}}}}});
  }
  // push_back copies the JSON, so the gauges have to be added to ui before this line.
  objects.push_back(ui);
  // The fields name their targets by scene path, so renaming a UI object above means changing it
  // here too. GameManager has to stay the first component, because LevelWithMusic sets its field
  // through index 0.
  objects.push_back(
      {{"name", "Game"},
       {"components",
        {{{"type", "GameManager"},
          {"fields", {{"appleCountText", "UI/Apples"}, {"heartCountText", "UI/Hearts"}, {"sun", "UI/Sun"}}}},
         {{"type", "GameAssets"}},
         {{"type", "CarrierManager"}},
         {{"type", "UIManager"},
          {"fields",
           {{"levelStartFade", "UI/Start Fade"},
            {"pausePanel", "UI/Pause"},
            {"restartLevelButton", "UI/Pause/Restart"}}}}}}});
  return {{"objects", objects}};
}

class Level : public ::testing::Test {
 protected:
  // This is a separate call and not SetUp, so that a test can store preferences first or leave out
  // the gauges or the post-processing layer.
  void Load(bool gauges = true, bool layer = true) {
    t.engine.scenes().AddInline("Level", LevelScene(gauges, layer));
    ASSERT_TRUE(t.engine.LoadSceneNow("Level"));
    t.Frames(1, kDt);
    gm = game::Level(t.engine).meter();
    ASSERT_NE(gm, nullptr);
  }
  std::string Text(const char* path) { return t.scene().FindPath(path)->GetComponent<TextLabel>()->text; }
  Image* Img(const char* path) { return t.scene().FindPath(path)->GetComponent<Image>(); }
  TestEngine t;
  GameManager* gm = nullptr;
};

TEST_F(Level, FreshInstallStartsWithTenHeartsAndNoApplesOnTheCounters) {
  Load();
  EXPECT_EQ(gm->Heart, 10);
  EXPECT_EQ(gm->Apple, 0);
  EXPECT_EQ(Text("UI/Hearts"), "10");
  EXPECT_EQ(Text("UI/Apples"), "0");
  EXPECT_FALSE(Log::Contains("Fill Sun ve Fill moon yok!"));
}

TEST_F(Level, GaugeEasesTowardsTheNewestScoreForTwoSeconds) {
  Load();
  gm->IncreaseGood(10);
  // No frame runs between the two increases, so both easing loops are active together and share
  // the newest target.
  gm->IncreaseGood(10);
  EXPECT_FLOAT_EQ(gm->GoodPercentage, 20);
  // 125 frames run a little past the two seconds. About 1.8% of the way is then left, which puts
  // the fill near 0.196, inside both bounds.
  t.Frames(125, kDt);
  // Two loops pull towards 0.2 each frame: (1 - 1/60)^2 per frame for two seconds.
  EXPECT_NEAR(Img("UI/Fill Sun")->fillAmount, 0.2f, 0.01f);
  EXPECT_GT(Img("UI/Fill Sun")->fillAmount, 0.18f);
  EXPECT_FLOAT_EQ(Img("UI/Fill Moon")->fillAmount, 0);
  // One loop towards 1.0 would reach only about 0.87 in two seconds. Pulling towards 150 / 100 =
  // 1.5 passes 1 after some 66 frames, and the image holds the fill there.
  gm->IncreaseBad(150);
  t.Frames(125, kDt);
  EXPECT_NEAR(Img("UI/Fill Moon")->fillAmount, 1.0f, 1e-6) << "a score over 100 shows a full gauge";
  EXPECT_FALSE(gm->IsGoodVerdict());
  gm->GoodPercentage = gm->BadPercentage;
  EXPECT_TRUE(gm->IsGoodVerdict()) << "equal scores are good";
}

TEST_F(Level, MissingGaugesAreLoggedOnceScoresStillMoveAndLateGaugesAreFound) {
  Load(false);
  EXPECT_EQ(Log::Count("Fill Sun ve Fill moon yok!"), 1u);
  gm->IncreaseBad(10);
  EXPECT_FLOAT_EQ(gm->BadPercentage, 10);
  t.Frames(5, kDt);
  EXPECT_EQ(Log::Count("Fill Sun ve Fill moon yok!"), 1u) << "later lookups are silent";
  // The new gauges sit at the root of the scene and not under UI, so the name alone is enough for
  // them to be found.
  SceneObject& sun = t.scene().CreateObject("Fill Sun");
  sun.AddComponent<Image>();
  SceneObject& moon = t.scene().CreateObject("Fill Moon");
  moon.AddComponent<Image>();
  // A single frame is enough, because a late gauge is set straight to 10 / 100 = 0.1 and does not
  // ease up from 0.
  t.Frames(1, kDt);
  EXPECT_EQ(gm->fillSun(), sun.GetComponent<Image>());
  EXPECT_EQ(gm->fillMoon(), moon.GetComponent<Image>());
  // A gauge found late shows the score it missed.
  EXPECT_FLOAT_EQ(moon.GetComponent<Image>()->fillAmount, 0.1f);
  EXPECT_FLOAT_EQ(sun.GetComponent<Image>()->fillAmount, 0);
}

TEST_F(Level, TenthAppleBecomesAHeart) {
  Load();
  for (int i = 0; i < 9; ++i) gm->AppleCollected();
  EXPECT_EQ(Text("UI/Apples"), "9");
  // The tenth apple is spent on the heart: the apples go from 9 back to 0 and the hearts from 10
  // to 11.
  gm->AppleCollected();
  EXPECT_EQ(gm->Apple, 0);
  EXPECT_EQ(gm->Heart, 11);
  EXPECT_EQ(Text("UI/Apples"), "0");
  EXPECT_EQ(Text("UI/Hearts"), "11");
}

TEST_F(Level, BecomeTheEvilFillsBothGaugesInMoonColours) {
  Load();
  gm->BecomeTheEvil();
  EXPECT_FLOAT_EQ(gm->GoodPercentage, 0);
  EXPECT_FLOAT_EQ(gm->BadPercentage, 2000);
  // No frame has run since the call, so the gauges are filled at once and not eased.
  EXPECT_FLOAT_EQ(Img("UI/Fill Sun")->fillAmount, 1);
  EXPECT_FLOAT_EQ(Img("UI/Fill Moon")->fillAmount, 1);
  EXPECT_EQ(Img("UI/Fill Sun")->color, Img("UI/Fill Moon")->color);
  EXPECT_EQ(Img("UI/Fill Sun")->sprite.path, "sprites/ui/gauge_moon_fill.png");
  EXPECT_EQ(Img("UI/Sun")->sprite.path, "sprites/ui/moon.png");
  // Ten points of good cannot bring the verdict back against 2000 of bad.
  gm->IncreaseGood(10);
  EXPECT_FALSE(gm->IsGoodVerdict());
}

struct GraphicsCase {
  int stored;  // -1: no key
  bool on;
};

// Level brings the scene and its helpers, WithParamInterface the stored value, so each value runs
// as a test with a fresh engine.
class GraphicsSetting : public Level, public ::testing::WithParamInterface<GraphicsCase> {};

TEST_P(GraphicsSetting, SwitchesThePostProcessingLayer) {
  // This must come before Load, since the level reads the setting as it starts. For -1 the key is
  // left out, as on a fresh install.
  if (GetParam().stored >= 0) t.engine.Get<Preferences>().SetInt("Graphics", GetParam().stored);
  Load();
  auto* layer = t.scene().Find("Main Camera")->GetComponent<PostProcessingLayer>();
  EXPECT_EQ(layer->IsOn(), GetParam().on);
  // A missing key is read as 0, so -1 is expected to log "graph = 0" and to leave the layer off.
  EXPECT_TRUE(Log::Contains("graph = " + std::to_string(std::max(GetParam().stored, 0))));
}

INSTANTIATE_TEST_SUITE_P(Values, GraphicsSetting,
                         ::testing::Values(GraphicsCase{1, true}, GraphicsCase{0, false},
                                           GraphicsCase{2, false}, GraphicsCase{-1, false}));

TEST_F(Level, NoPostProcessingLayerIsLogged) {
  Load(true, false);
  EXPECT_TRUE(Log::Contains("Post Layer is null"));
}

TEST_F(Level, LevelStartFadeShowsForOneSecondOfScaledTime) {
  Load();
  SceneObject* fade = t.scene().FindPath("UI/Start Fade");
  EXPECT_TRUE(fade->activeSelf());
  t.engine.time().timeScale = 0;
  // Two seconds of frames at time scale 0 use up none of the fade's second.
  t.Frames(120, kDt);
  EXPECT_TRUE(fade->activeSelf());
  t.engine.time().timeScale = 1;
  // With the frame run by Load this makes 58 of 60 frames, so the fade still shows; four more make
  // 62 and it is gone.
  t.Frames(57, kDt);
  EXPECT_TRUE(fade->activeSelf());
  t.Frames(4, kDt);
  EXPECT_FALSE(fade->activeSelf());
  EXPECT_GE(game::Level(t.engine).hud()->patternScale(), 0.3f);
  EXPECT_LE(game::Level(t.engine).hud()->patternScale(), 0.5f);
  EXPECT_FLOAT_EQ(fade->GetComponent<Image>()->patternScale, game::Level(t.engine).hud()->patternScale());
}

TEST_F(Level, RestartFromThePausePanelWithTimeStoppedReloadsWithTimeRunning) {
  Load();
  t.scene().FindPath("UI/Pause")->SetActive(true);
  gm->ChangeTimeScale(0);
  t.Frames(2, kDt);
  t.scene().FindPath("UI/Pause/Restart")->GetComponent<Button>()->Click();
  t.Frames(2, kDt);
  // One load came from Load and the other from the button.
  EXPECT_EQ(t.engine.sceneLoadHistory().size(), 2u);
  EXPECT_FLOAT_EQ(t.engine.time().timeScale, 1);
  // The path is looked up again because the restart built new objects. The panel was opened by
  // hand before, so finding it closed shows a fresh scene.
  EXPECT_FALSE(t.scene().FindPath("UI/Pause")->activeSelf());
}

TEST_F(Level, EscapeOpensAndClosesThePausePanel) {
  auto& input = t.engine.Get<Input>();
  Load();
  SceneObject* panel = t.scene().FindPath("UI/Pause");
  input.QueueKey(Key::Escape, true);
  t.Frames(1, kDt);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(t.engine.time().timeScale, 0);
  // The key has to go up for a frame so that the next press counts as a new one.
  input.QueueKey(Key::Escape, false);
  t.Frames(1, kDt);
  input.QueueKey(Key::Escape, true);
  t.Frames(1, kDt);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(t.engine.time().timeScale, 1);
}

TEST(Fade, ALaterFadeWithoutCallbackReplacesTheStoredOne) {
  TestEngine t;
  auto& f = t.scene().CreateObject("Fade").AddComponent<game::Fade>();
  int calls = 0;
  f.FadeIn([&] { ++calls; });
  f.EventTrigger();
  f.EventTrigger();
  EXPECT_EQ(calls, 2) << "the callback stays stored";
  // The empty callback overwrites the stored one. If it were ignored, the trigger below would
  // bring the count to 3.
  f.FadeIn({});
  f.EventTrigger();
  EXPECT_EQ(calls, 2);
  f.Disable();
  EXPECT_FALSE(f.object().activeSelf());
}

TEST(HealthBar, TwoChangesWithinTheGlideEndAtTheLaterValue) {
  TestEngine t;
  SceneObject& npc = t.scene().CreateObject("Npc");
  auto& h = npc.AddComponent<game::Health>();
  // The bar is a child of the Npc, and that is its link to the Health, as no field set here names
  // it.
  SceneObject& bar = t.scene().CreateObject("Bar", &npc);
  auto& img = bar.AddComponent<Image>();
  auto& hb = bar.AddComponent<game::HealthBar>();
  hb.foreGroundImage = img.handle<Image>();
  t.Frames(1, kDt);
  h.TakeDamage(3);
  // Three frames are too few for the first glide to end, so the second hit lands in the middle of
  // it.
  t.Frames(3, kDt);
  h.TakeDamage(3);
  t.Frames(6, kDt);
  // The first hit alone would stop at 0.7, so a lower fill shows that the glide has already turned
  // to the new target of 0.4.
  EXPECT_LT(img.fillAmount, 0.7f);
  t.Frames(20, kDt);
  EXPECT_NEAR(img.fillAmount, 0.4f, 1e-5);
  // Only 4 of the 10 points are left, so this hit takes more than there is.
  h.TakeDamage(10);
  t.Frames(20, kDt);
  EXPECT_FLOAT_EQ(img.fillAmount, 0) << "the image keeps its fill in 0..1";
}

}  // namespace

namespace {

json LevelWithMusic(bool dark) {
  json scene = LevelScene(true, true);
  scene["objects"].push_back({{"template", "templates/AudioManager.json"}});
  // The template entry has no name, so value() with a default is used to pass over it.
  // components[0] is the GameManager, by the order in LevelScene.
  for (auto& o : scene["objects"])
    if (o.value("name", "") == "Game") o["components"][0]["fields"]["isDarkLevel"] = dark;
  return scene;
}

// The one music entry playing, with its pitch; none when silent or more than one.
std::optional<float> PlayingMusicPitch(platform::Engine& engine) {
  std::optional<float> pitch;
  int playing = 0;
  // The count is kept beside the pitch because a second playing track would otherwise just
  // overwrite the first one's pitch unnoticed. An entry without a source is skipped before it is
  // asked whether it plays.
  for (auto& a : game::Level(engine).audio()->audios)
    if (a.type == game::AudioType::Music && a.source && a.source->IsPlaying()) {
      ++playing;
      pitch = a.source->pitch();
    }
  return playing == 1 ? pitch : std::nullopt;
}

}  // namespace

TEST(LevelMusic, ABrightLandAfterADarkOnePlaysAtFullPitchAndTheDarkOneAtHalf) {
  TestEngine t;
  t.engine.scenes().AddInline("Night", LevelWithMusic(true));
  t.engine.scenes().AddInline("Day", LevelWithMusic(false));
  // Each land picks one of five tracks: enough nights and days that a day meets the track of the night
  // before.
  for (int i = 0; i < 24; ++i) {
    const char* order = i % 2 ? "Day" : "Night";
    ASSERT_TRUE(t.engine.LoadSceneNow(order));
    t.Frames(60, kDt);  // the music starts half a second after the level
    auto pitch = PlayingMusicPitch(t.engine);
    ASSERT_TRUE(pitch.has_value()) << order;
    EXPECT_FLOAT_EQ(*pitch, std::string(order) == "Night" ? 0.5f : 1.0f) << order;
  }
}
