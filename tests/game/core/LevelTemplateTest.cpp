#include <gtest/gtest.h>

#include <unistd.h>
#include "game/core/LevelContext.h"

#include <cmath>
#include <filesystem>
#include <random>

#include "game/core/GameAssets.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
using game::GameAssets;
using game::GameManager;
using game::UIManager;
using platform::Log;
using platform::LogLevel;
using platform::SceneObject;
using json = nlohmann::json;

namespace {

using testsupport::kDt;

// A level scene that holds nothing but the shipped level template (and the audio manager every level
// carries), played with a fresh preferences store.
struct LevelFixture : testing::Test {
  fs::path data = fs::temp_directory_path() / ("twofold-level-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(std::random_device{}()));
  std::unique_ptr<testsupport::TestEngine> run;

  void SetUp() override {
    auto cfg = testsupport::TestConfig();
    cfg.dataDir = data.string();
    run = std::make_unique<testsupport::TestEngine>(cfg);
    run->engine.scenes().AddInline(
        "Level Test",
        {{"objects",
          {{{"template", "templates/AudioManager.json"}}, {{"template", "templates/Level.json"}}}}});
    ASSERT_TRUE(run->engine.LoadSceneNow("Level Test"));
  }
  void TearDown() override {
    run.reset();
    fs::remove_all(data);
  }
  platform::Scene& scene() { return run->scene(); }
  SceneObject& At(const std::string& path) {
    SceneObject* o = scene().FindPath("Level/" + path);
    if (!o) throw std::runtime_error("no object at Level/" + path);
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = At(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no component at Level/" + path);
    return *c;
  }
  void Seconds(float s) { run->Frames(static_cast<int>(std::lround(s / kDt))); }
};

}  // namespace

TEST_F(LevelFixture, TheTemplateLoadsCleanAndWiresEveryManager) {
  run->Frames(1);
  for (const auto& line : Log::Lines()) EXPECT_EQ(line.level, LogLevel::Message) << line.text;
  EXPECT_FALSE(Log::Contains("Fill Sun ve Fill moon yok!"));

  ASSERT_NE(game::Level(run->engine).meter(), nullptr);
  ASSERT_NE(game::Level(run->engine).hud(), nullptr);
  ASSERT_NE(game::Level(run->engine).assets(), nullptr);
  GameManager& gm = *game::Level(run->engine).meter();
  EXPECT_EQ(gm.fillSun(), &Get<platform::Image>("Canvas/Meter/Sun Gauge/Fill Sun"));
  EXPECT_EQ(gm.fillMoon(), &Get<platform::Image>("Canvas/Meter/Moon Gauge/Fill Moon"));
  EXPECT_FLOAT_EQ(gm.fillSun()->fillAmount, 0);
  EXPECT_FLOAT_EQ(gm.fillMoon()->fillAmount, 0);
  // A fresh install: 10 hearts, 0 apples on the counters.
  EXPECT_EQ(gm.heartCountText->GetText(), "10");
  EXPECT_EQ(gm.appleCountText->GetText(), "0");

  // The panels and overlays start hidden; the joystick is findable by its tag.
  for (const char* hidden : {"Canvas/Pause Panel", "Canvas/Pause Panel/Settings Panel",
                             "Canvas/Death Panel/I am Dead", "Canvas/Level End Fade", "Canvas/Fade",
                             "Canvas/Screen Info Text", "Canvas/Throw Bar", "Canvas/Dialogue Box"})
    EXPECT_FALSE(At(hidden).activeSelf()) << hidden;
  EXPECT_EQ(scene().FindWithTag("Joystick"), &At("Canvas/Controls/Joystick"));

  // Both level fades share the pattern scale drawn for this level.
  const float scale = game::Level(run->engine).hud()->patternScale();
  EXPECT_GE(scale, 0.3f);
  EXPECT_LE(scale, 0.5f);
  EXPECT_FLOAT_EQ(Get<platform::Image>("Canvas/Level Start Fade").patternScale, scale);
  EXPECT_FLOAT_EQ(Get<platform::Image>("Canvas/Level End Fade").patternScale, scale);

  // The grab/throw icon swaps between the two shipped sprites.
  game::Level(run->engine).hud()->ThrowSpriteOn();
  EXPECT_EQ(Get<platform::Image>("Canvas/Controls/Throw Button/Icon").sprite.path,
            "sprites/ui/icon_throw.png");
  game::Level(run->engine).hud()->GrabSpriteOn();
  EXPECT_EQ(Get<platform::Image>("Canvas/Controls/Throw Button/Icon").sprite.path,
            "sprites/ui/icon_grab.png");
}

// The level-start fade counts scaled time: at half speed it stays twice as long in frames.
TEST_F(LevelFixture, TheLevelStartFadeCoversTheFirstSecondOfScaledTime) {
  for (float timeScale : {1.0f, 0.5f}) {
    SCOPED_TRACE(timeScale);
    ASSERT_TRUE(run->engine.LoadSceneNow("Level Test"));
    run->engine.time().timeScale = timeScale;
    SceneObject& fade = At("Canvas/Level Start Fade");
    run->Frames(1);
    EXPECT_TRUE(fade.activeSelf());
    Seconds(0.9f / timeScale);
    EXPECT_TRUE(fade.activeSelf());
    Seconds(0.2f / timeScale);
    EXPECT_FALSE(fade.activeSelf());
  }
  run->engine.time().timeScale = 1;
}

TEST_F(LevelFixture, PauseStopsTimeAndRestartReloadsTheLevelWithTimeRunning) {
  Seconds(1.5f);
  Get<platform::Button>("Canvas/Pause Button").Click();
  EXPECT_FLOAT_EQ(run->engine.time().timeScale, 0);
  EXPECT_TRUE(At("Canvas/Pause Panel").activeInScene());

  // Settings opens inside the panel, and its back button closes only itself.
  Get<platform::Button>("Canvas/Pause Panel/Window/Settings Button").Click();
  EXPECT_TRUE(At("Canvas/Pause Panel/Settings Panel").activeInScene());
  Get<platform::Button>("Canvas/Pause Panel/Settings Panel/Window/Back Button").Click();
  EXPECT_FALSE(At("Canvas/Pause Panel/Settings Panel").activeSelf());
  EXPECT_TRUE(At("Canvas/Pause Panel").activeInScene());

  run->Frames(10);  // time stays stopped while the panel is open
  EXPECT_FLOAT_EQ(run->engine.time().timeScale, 0);

  GameManager* before = game::Level(run->engine).meter();
  Log::ClearLines();
  Get<platform::Button>("Canvas/Pause Panel/Window/Restart Button").Click();
  run->Frames(2);
  EXPECT_TRUE(Log::Contains("Scene \"Level Test\" loaded"));
  EXPECT_FLOAT_EQ(run->engine.time().timeScale, 1);
  ASSERT_NE(game::Level(run->engine).meter(), nullptr);
  EXPECT_NE(game::Level(run->engine).meter(), before);
  EXPECT_FALSE(At("Canvas/Pause Panel").activeSelf());
  EXPECT_TRUE(At("Canvas/Level Start Fade").activeSelf());  // the reloaded level starts over

  // Resume: time runs again and the panel goes away.
  Get<platform::Button>("Canvas/Pause Button").Click();
  Get<platform::Button>("Canvas/Pause Panel/Window/Close Button").Click();
  EXPECT_FLOAT_EQ(run->engine.time().timeScale, 1);
  EXPECT_FALSE(At("Canvas/Pause Panel").activeSelf());
}

TEST_F(LevelFixture, TheDeathPanelShowsAndItsRestartButtonReloads) {
  run->Frames(2);
  auto* holder = At("Canvas/Death Panel").GetComponent<game::PlayerNoHeart>();
  ASSERT_EQ(scene().FindComponent<game::PlayerNoHeart>(), holder);
  holder->DeathPanelState(true);
  EXPECT_TRUE(At("Canvas/Death Panel/I am Dead").activeInScene());
  run->Frames(1);  // the restart button binds itself on its first frame
  Log::ClearLines();
  Get<platform::Button>("Canvas/Death Panel/I am Dead/Window/Restart Button").Click();
  run->Frames(2);
  EXPECT_TRUE(Log::Contains("Scene \"Level Test\" loaded"));
  EXPECT_FALSE(At("Canvas/Death Panel/I am Dead").activeSelf());
}

// Each increase eases the gauge for 2 s, once per frame by the frame time: about 86% of the way at
// 60 fps. The second increase pulls from where the first left off towards the new score.
TEST_F(LevelFixture, TwoGoodIncreasesEaseTheSunGaugeTowardsTwoTenths) {
  run->Frames(1);
  GameManager& gm = *game::Level(run->engine).meter();
  platform::Image& fill = *gm.fillSun();
  SceneObject& gauge = At("Canvas/Meter/Sun Gauge");
  const float kept = std::pow(1.0f - kDt, 120.0f);  // share of the distance left after 2 s

  gm.IncreaseGood(10);
  Seconds(0.1f);
  EXPECT_GT(gauge.localScale().x, 1.05f);  // "Move" pulses the gauge
  Seconds(1.9f);
  EXPECT_NEAR(fill.fillAmount, 0.1f * (1 - kept), 0.003f);
  Seconds(0.5f);
  const float first = fill.fillAmount;
  EXPECT_NEAR(first, 0.1f * (1 - kept), 0.003f);  // the ease has ended
  EXPECT_FLOAT_EQ(gauge.localScale().x, 1);

  gm.IncreaseGood(10);
  Seconds(2.5f);
  EXPECT_FLOAT_EQ(gm.GoodPercentage, 20);
  EXPECT_NEAR(fill.fillAmount, 0.2f - (0.2f - first) * kept, 0.003f);
  EXPECT_FLOAT_EQ(gm.fillMoon()->fillAmount, 0);
}

// The general fade's animation: the callback runs once while the screen is fully covered, then the
// picture comes back and the overlay hides itself.
TEST_F(LevelFixture, TheGeneralFadeCallsBackWhileCoveredAndThenHides) {
  Seconds(1.5f);
  auto& image = Get<platform::Image>("Canvas/Fade");
  int calls = 0;
  float alphaAtCall = -1;
  game::Level(run->engine).hud()->FadeIn([&] {
    ++calls;
    alphaAtCall = image.color.a;
  });
  EXPECT_TRUE(At("Canvas/Fade").activeInScene());
  run->Frames(2);
  EXPECT_LT(image.color.a, 0.5f);  // fades in, not a cut
  Seconds(1.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(alphaAtCall, 1);
  EXPECT_FALSE(At("Canvas/Fade").activeSelf());

  calls = 0;
  game::Level(run->engine).hud()->FadeInOut([&] { ++calls; });
  Seconds(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(At("Canvas/Fade").activeSelf());
}

// Every effect of the asset registry is a short burst that removes itself within a second.
TEST_F(LevelFixture, EveryEffectTemplateBurstsAndRemovesItself) {
  run->Frames(1);
  GameAssets& a = *game::Level(run->engine).assets();
  for (const platform::TemplateRef* fx :
       {&a.appleParticle, &a.greenBloodParticle, &a.redBloodParticle, &a.redBloodMinimalParticle,
        &a.woodDestroyParticle, &a.heartsEverywhereParticle, &a.simpleSmokePFX, &a.projectilePFX,
        &a.slimeBossBloodPFX}) {
    SCOPED_TRACE(fx->path);
    SceneObject* o = a.Spawn(*fx, {3, 2, 0});
    ASSERT_NE(o, nullptr);
    auto handle = o->handle();
    run->Frames(2);
    ASSERT_TRUE(handle);
    auto* emitter = handle->GetComponent<platform::ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_GT(emitter->particles().size(), 0u);
    EXPECT_LE(emitter->particles().size(), 30u);
    Seconds(1);
    EXPECT_FALSE(handle);
  }
  for (const platform::SpriteRef* s : {&a.goodCharacterHead, &a.badCharacterHead, &a.moonSpr})
    EXPECT_TRUE(fs::exists(fs::path(TWOFOLD_CONTENT_DIR) / s->path)) << s->path;
}

// The template leaves jump and attack unbound: a level binds them to its own player through an
// override, whose references resolve in the scene.
TEST_F(LevelFixture, ALevelBindsTheJumpAndAttackButtonsToItsOwnObjects) {
  auto bind = [](const char* button, const char* event, float arg) {
    return json{
        {"path", std::string("Canvas/Controls/") + button},
        {"fields",
         {{"Button",
           {{event,
             {{{"target", "Probe"}, {"component", "Image"}, {"operation", "SetFill"}, {"arg", arg}}}}}}}}};
  };
  json probe = {{"name", "Probe"}, {"components", {{{"type", "Image"}}}}};
  json level = {
      {"template", "templates/Level.json"},
      {"overrides", {bind("Jump Button", "onPress", 0.25f), bind("Attack Button", "onClick", 0.75f)}}};
  run->engine.scenes().AddInline("Bound Level", {{"objects", {probe, level}}});
  ASSERT_TRUE(run->engine.LoadSceneNow("Bound Level"));
  auto& fill = scene().FindPath("Probe")->GetComponent<platform::Image>()->fillAmount;
  Get<platform::Button>("Canvas/Controls/Jump Button").Press();
  EXPECT_FLOAT_EQ(fill, 0.25f);
  Get<platform::Button>("Canvas/Controls/Attack Button").Click();
  EXPECT_FLOAT_EQ(fill, 0.75f);
}
