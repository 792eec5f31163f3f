#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "app/Services.h"
#include "game/ads/BannerAds.h"
#include "game/ads/RewardedAd.h"
#include "game/ads/ShowVideoAd.h"
#include "game/ads/UI_WatchAdToContinue.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/player/PlayerController.h"
#include "platform/ads/TestAdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "support/TestEngine.h"

using game::GameManager;
using game::RewardedAd;
using platform::AdResult;
using platform::Button;
using platform::Log;
using platform::SceneObject;
using platform::TestAdService;
using json = nlohmann::json;

namespace {

using testsupport::kDt;

// A level (the shipped template with its death panel) with the run's rewarded-video keeper, on the
// desktop stand-in: placements ready 1 s after initialising and after each show, 3 s videos.
struct Ads : testing::Test {
  testsupport::TestEngine t;
  TestAdService* ads = nullptr;

  void SetUp() override {
    TestAdService::Config cfg;
    cfg.readyDelay = 1;
    cfg.videoLength = 3;
    ads = &t.engine.AddService<TestAdService>(t.engine, cfg);
    t.engine.scenes().AddInline("Ad Level", LevelWithHero());
    ASSERT_TRUE(t.engine.LoadSceneNow("Ad Level"));
  }
  // The level, the hero on a floor with its checkpoint 4 units on, and two equipment offers.
  static json LevelWithHero() {
    return Scene({{{"template", "templates/Level.json"}},
                  {{"name", "Floor"},
                   {"position", {0, -0.5}},
                   {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {60, 1}}}}}}}},
                  {{"template", "templates/Player.json"}, {"position", {0, 0.01}}},
                  {{"template", "templates/Checkpoint.json"}, {"position", {4, 0}}},
                  {{"template", "templates/ads/AxeOffer.json"}, {"position", {20, 0}}},
                  {{"template", "templates/ads/HelmetOffer.json"}, {"position", {25, 0}}}});
  }
  game::PlayerController& Hero() { return *t.scene().FindComponent<game::PlayerController>(); }
  static json Scene(json objects) {
    json all = json::array(
        {{{"template", "templates/AudioManager.json"}}, {{"template", "templates/ads/RewardedAd.json"}}});
    for (auto& o : objects) all.push_back(o);
    return {{"objects", all}};
  }
  void Seconds(float s) { t.Frames(static_cast<int>(std::lround(s / kDt)), kDt); }
  Button& ButtonAt(const std::string& path) {
    SceneObject* o = t.scene().FindPath(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b) throw std::runtime_error("no button at " + path);
    return *b;
  }
  // The stand-in's own buttons, as the player presses them.
  void Skip() {
    ButtonAt("Test Ad Video/Window/Skip Button").Click();
    t.Frames(1, kDt);
  }
  void WatchToTheEnd() {
    Seconds(3.1f);
    ASSERT_TRUE(t.scene().FindPath("Test Ad Video/Window/Close Button")->activeInScene());
    ButtonAt("Test Ad Video/Window/Close Button").Click();
    t.Frames(1, kDt);
  }
  // The last heart lost: the death panel opens half a second later.
  void LoseTheLastHeart() {
    game::Level(t.engine).meter()->SetHealth(1);
    Hero().OnDeath();
    Seconds(0.6f);
    ASSERT_TRUE(t.scene().FindPath("Level/Canvas/Death Panel/I am Dead")->activeInScene());
  }
  static constexpr const char* kWatch = "Level/Canvas/Death Panel/I am Dead/Window/Watch Ad Button";
};

TEST_F(Ads, WatchSkipThenWatchToTheEndRestoresFiveHeartsOnce) {
  t.Frames(2, kDt);
  LoseTheLastHeart();
  Button& watch = ButtonAt(kWatch);
  EXPECT_FALSE(watch.interactable) << "dimmed until a video is ready";
  Seconds(0.5f);
  ASSERT_TRUE(watch.interactable);

  watch.Click();
  t.Frames(1, kDt);
  ASSERT_TRUE(ads->showing());
  EXPECT_FLOAT_EQ(t.engine.time().timeScale, 0) << "the game stands still under the video";
  EXPECT_FALSE(watch.interactable);
  Skip();
  EXPECT_FALSE(ads->showing());
  EXPECT_FLOAT_EQ(t.engine.time().timeScale, 1);
  EXPECT_EQ(game::Level(t.engine).meter()->Heart, 0) << "a skipped video gives nothing";
  EXPECT_TRUE(t.scene().FindPath("Level/Canvas/Death Panel/I am Dead")->activeSelf());
  EXPECT_TRUE(game::Level(t.engine).rewardedAd()->hasReward())
      << "the reward waits for a video watched to its end";

  Seconds(1.1f);  // the next video loads
  ASSERT_TRUE(watch.interactable);
  watch.Click();
  t.Frames(1, kDt);
  const float away = Hero().object().position().y;
  EXPECT_LT(away, -100) << "out of sight while the panel is open";
  WatchToTheEnd();
  EXPECT_EQ(game::Level(t.engine).meter()->Heart, 5);
  EXPECT_FALSE(t.scene().FindPath("Level/Canvas/Death Panel/I am Dead")->activeSelf());
  EXPECT_FALSE(game::Level(t.engine).rewardedAd()->hasReward());
  Seconds(0.6f);
  EXPECT_NEAR(Hero().object().position().x, 4, 0.05f) << "back at the checkpoint";
  EXPECT_GT(Hero().object().position().y, -1);

  // Another finished video with nothing asked for runs no reward a second time.
  game::Level(t.engine).meter()->SetHealth(2);
  Seconds(1.1f);
  ads->Show(RewardedAd::kPlacement);
  WatchToTheEnd();
  EXPECT_EQ(game::Level(t.engine).meter()->Heart, 2);
  EXPECT_TRUE(Log::Contains("onFinished is null!"));
}

TEST_F(Ads, TheLatestRequestWinsAndOtherPlacementsRunNoReward) {
  Seconds(1.1f);
  std::vector<std::string> granted;
  game::Level(t.engine).rewardedAd()->ShowRewardedAd([&] { granted.push_back("axe"); });
  t.Frames(1, kDt);
  ASSERT_EQ(ads->showingPlacement(), "rewardedVideo");
  // The helmet asked for while the axe's video runs: that show fails, but its reward replaces the axe's.
  game::Level(t.engine).rewardedAd()->ShowRewardedAd([&] { granted.push_back("helmet"); });
  WatchToTheEnd();
  EXPECT_EQ(granted, std::vector<std::string>{"helmet"});

  // A video of the default placement watched to its end leaves the stored reward alone.
  Seconds(1.1f);
  game::Level(t.engine).rewardedAd()->ShowRewardedAd([&] { granted.push_back("armor"); });
  Skip();
  Seconds(1.1f);
  ads->Show();
  WatchToTheEnd();
  EXPECT_EQ(granted, std::vector<std::string>{"helmet"});
  EXPECT_TRUE(game::Level(t.engine).rewardedAd()->hasReward());
  EXPECT_FALSE(Log::Contains("onFinished is null!"));
}

// The hero asks for the axe, then for the helmet before the axe's video ends: the video watched to its
// end grants the helmet alone, for good: the next level shows it and offers it no more.
TEST_F(Ads, TheAxeThenTheHelmetBeforeTheVideoEndsGrantsOnlyTheHelmetForGood) {
  Seconds(1.1f);
  Hero().EquipAxe();
  t.Frames(1, kDt);
  ASSERT_TRUE(ads->showing());
  Hero().EquipHelmet();
  WatchToTheEnd();
  auto* prefs = &t.engine.Get<platform::Preferences>();
  EXPECT_EQ(prefs->GetInt("helmet", 0), 1);
  EXPECT_EQ(prefs->GetInt("axe", 0), 0);
  EXPECT_FALSE(t.scene().FindPath("Helmet Trigger")->activeSelf());
  EXPECT_TRUE(t.scene().FindPath("Axe Trigger")->activeSelf());
  EXPECT_TRUE(Hero().helmet->activeSelf());
  EXPECT_FALSE(Hero().axe->activeSelf());

  t.engine.scenes().AddInline("Next Level", LevelWithHero());
  t.engine.LoadScene("Next Level");
  t.Frames(3, kDt);
  EXPECT_TRUE(Hero().helmet->activeSelf());
  EXPECT_FALSE(Hero().axe->activeSelf());
  EXPECT_FALSE(t.scene().FindPath("Helmet Trigger")->activeSelf()) << "owned: not offered again";
  EXPECT_TRUE(t.scene().FindPath("Axe Trigger")->activeSelf());
}

// The video has the screen, the keys and the sound: Escape opens no pause panel under it, keys
// pressed or held through it do nothing once it ends, and the music is silent meanwhile.
TEST_F(Ads, UnderAVideoTheGameTakesNoKeysAndMakesNoSound) {
  using platform::Key;
  auto& input = t.engine.Get<platform::Input>();
  auto& audio = t.engine.Get<platform::AudioSystem>();
  SceneObject* pause = t.scene().FindPath("Level/Canvas/Pause Panel");
  ASSERT_NE(pause, nullptr);
  Seconds(1.1f);
  const platform::Vec3 start = Hero().object().position();
  ads->Show(RewardedAd::kPlacement);
  t.Frames(1, kDt);
  ASSERT_TRUE(ads->showing());
  EXPECT_TRUE(audio.muted());

  input.QueueKey(Key::Escape, true);
  input.QueueKey(Key::Space, true);
  input.QueueKey(Key::D, true);  // held on past the end
  t.Frames(2, kDt);
  input.QueueKey(Key::Escape, false);
  input.QueueKey(Key::Space, false);
  t.Frames(2, kDt);
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_FALSE(input.ActionHeld(platform::Action::MoveRight));

  WatchToTheEnd();
  EXPECT_FALSE(audio.muted());
  Seconds(0.5f);
  EXPECT_FALSE(pause->activeSelf()) << "the Escape of the video stays with it";
  EXPECT_NEAR(Hero().object().position().x, start.x, 0.05f) << "D held from the video does not walk";
  EXPECT_NEAR(Hero().object().position().y, start.y, 0.05f) << "its Space does not jump";

  // Let go and pressed again, the keys are the game's once more.
  input.QueueKey(Key::D, false);
  t.Frames(1, kDt);
  input.QueueKey(Key::D, true);
  Seconds(0.5f);
  EXPECT_GT(Hero().object().position().x, start.x + 0.5f);
  input.QueueKey(Key::Escape, true);
  t.Frames(1, kDt);
  EXPECT_TRUE(pause->activeSelf());
}

// Standing at an offer shows its button, dimmed until a video is ready.
TEST_F(Ads, AnOffersButtonShowsWhileTheHeroStandsThere) {
  t.Frames(2, kDt);
  SceneObject* prompt = t.scene().FindPath("Axe Trigger/Prompt");
  EXPECT_FALSE(prompt->activeSelf());
  Hero().object().SetPosition(platform::Vec3(20, 0.01f, 0));
  t.Frames(3, kDt);
  ASSERT_TRUE(prompt->activeSelf());
  EXPECT_FALSE(ButtonAt("Axe Trigger/Prompt/Offer Button").interactable);
  Seconds(1);
  EXPECT_TRUE(ButtonAt("Axe Trigger/Prompt/Offer Button").interactable);
  Hero().object().SetPosition(platform::Vec3(10, 0.01f, 0));
  t.Frames(3, kDt);
  EXPECT_FALSE(prompt->activeSelf());
}

TEST_F(Ads, OneKeeperForTheRunWhichInitialisesAgainWhileTheServiceIsNot) {
  t.Frames(2, kDt);
  RewardedAd* first = game::Level(t.engine).rewardedAd();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(ads->IsInitialized());
  EXPECT_EQ(ads->gameId(), "") << "the build names no game";

  // The next scene brings its own copy, which removes itself.
  t.engine.scenes().AddInline("Next Level", LevelWithHero());
  t.engine.LoadScene("Next Level");
  t.Frames(3, kDt);
  EXPECT_EQ(game::Level(t.engine).rewardedAd(), first);
  EXPECT_EQ(t.scene().FindComponents<RewardedAd>().size(), 1u);
  EXPECT_EQ(ads->listenerCount(), 1u);

  // The service loses its state (as after a network change): the keeper starts it again.
  const int before = ads->initializeCount();
  ads->Forget();
  t.Frames(1, kDt);
  EXPECT_TRUE(ads->IsInitialized());
  EXPECT_EQ(ads->initializeCount(), before + 1);
}

TEST_F(Ads, ABannerReadyOnlyAfterSecondsIsShownThenAtTheBottomCentre) {
  ads->config().readyDelay = 3;
  t.engine.scenes().AddInline("Menu", Scene({{{"template", "templates/ads/BannerAds.json"}}}));
  ASSERT_TRUE(t.engine.LoadSceneNow("Menu"));
  Seconds(2.9f);
  EXPECT_EQ(ads->bannerOverlay(), nullptr);
  EXPECT_FALSE(t.scene().FindComponent<game::BannerAds>()->shown());
  Seconds(0.2f);
  SceneObject* banner = ads->bannerOverlay();
  ASSERT_NE(banner, nullptr);
  t.Frames(1, kDt);
  platform::WidgetPlacement at;
  ASSERT_TRUE(platform::PlacementOf(t.scene(), 1280, 720, *banner->FindChild("Banner"), at));
  EXPECT_NEAR(at.rect.Center().x, 640, 1);
  EXPECT_NEAR(at.rect.y + at.rect.h, 720, 1);

  // Leaving the scene takes the banner along.
  t.engine.LoadScene("Ad Level");
  t.Frames(2, kDt);
  EXPECT_EQ(ads->bannerOverlay(), nullptr);
}

// The banner (a kept overlay) and a running video are still up when the program closes.
TEST(AdsClosing, TheEngineClosesCleanlyWithTheBannerAndAVideoUp) {
  testsupport::TestEngine t;
  auto& ads = t.engine.Get<TestAdService>();
  ads.config().readyDelay = 0;
  t.engine.scenes().AddInline("Menu", Ads::Scene({{{"template", "templates/ads/BannerAds.json"}}}));
  ASSERT_TRUE(t.engine.LoadSceneNow("Menu"));
  t.Frames(3, kDt);
  ads.Show(RewardedAd::kPlacement);
  t.Frames(1, kDt);
  EXPECT_NE(ads.bannerOverlay(), nullptr);
  EXPECT_TRUE(ads.showing());
}

TEST_F(Ads, AFullScreenVideoShowsOnceAtTheStartOfTheSceneThatAsks) {
  json scene = LevelWithHero();
  scene["objects"].push_back({{"template", "templates/ads/ShowVideoAd.json"}});
  t.engine.scenes().AddInline("Video Level", scene);
  ASSERT_TRUE(t.engine.LoadSceneNow("Video Level"));
  Seconds(0.9f);
  EXPECT_FALSE(ads->showing());
  Seconds(0.2f);
  ASSERT_TRUE(ads->showing());
  EXPECT_EQ(ads->showingPlacement(), "");
  EXPECT_FALSE(t.scene().FindPath("Test Ad Video/Window/Skip Button")->activeSelf())
      << "not skippable at once";
  const double gameTime = t.engine.time().time;
  WatchToTheEnd();
  EXPECT_NEAR(t.engine.time().time, gameTime, 0.02) << "game time stood still";
  Seconds(2);
  EXPECT_FALSE(ads->showing()) << "one video per scene start";
}

// With advertisements off there is nothing to watch: the death panel keeps only its restart button.
TEST(AdsOff, TheWatchButtonIsLeftOutAndRequestsFail) {
  // The game's services as a run with advertisements switched off has them.
  struct Off {
    platform::EngineConfig cfg = testsupport::TestConfig();
    testsupport::DataDirCleaner cleaner{cfg.dataDir};
    platform::Engine engine{cfg};
    Off() { app::CreateServices(engine, "off"); }
    platform::Scene& scene() { return engine.scene(); }
    void Frames(int n, float dt) {
      for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
  } t;
  ASSERT_NE(dynamic_cast<platform::NullAdService*>(platform::AdService::Find(t.engine)), nullptr);
  t.engine.scenes().AddInline("Ad Level", Ads::Scene({{{"template", "templates/Level.json"}}}));
  ASSERT_TRUE(t.engine.LoadSceneNow("Ad Level"));
  t.Frames(2, kDt);
  t.scene().FindComponent<game::PlayerNoHeart>()->DeathPanelState(true);
  t.Frames(2, kDt);
  EXPECT_FALSE(t.scene().FindPath(Ads::kWatch)->activeSelf());
  bool granted = false;
  game::Level(t.engine).rewardedAd()->ShowRewardedAd([&] { granted = true; });
  t.Frames(2, kDt);
  EXPECT_FALSE(granted);
}

}  // namespace

namespace {

// A scene file's text with the text of every template it names, and theirs in turn.
std::string WithTemplates(const std::string& contentDir, const std::string& file,
                          std::set<std::string>& seen) {
  if (!seen.insert(file).second) return "";
  std::ifstream in(contentDir + "/" + file);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str(), all = text;
  for (size_t at = text.find("templates/"); at != std::string::npos; at = text.find("templates/", at + 1)) {
    size_t end = text.find(".json", at);
    if (end != std::string::npos && end - at < 120)
      all += WithTemplates(contentDir, text.substr(at, end + 5 - at), seen);
  }
  return all;
}

// Full-screen videos never interrupt the tutorial or a boss fight.
TEST(AdsContent, NoSceneOfTheTutorialOrABossFightAsksForAFullScreenVideo) {
  testsupport::TestEngine t;
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
  int checked = 0;
  for (int i = 0; i < t.engine.scenes().Total(); ++i) {
    const std::string& name = t.engine.scenes().NameAt(i);
    const bool protectedScene = name == "Tutorial" || name == "Level 4 Good" || name.ends_with(" Ending") ||
                                name.find("Boss") != std::string::npos;
    if (!protectedScene || t.engine.scenes().InlineAt(i)) continue;
    std::set<std::string> seen;
    EXPECT_EQ(WithTemplates(t.engine.contentDir(), t.engine.scenes().FileAt(i), seen).find("ShowVideoAd"),
              std::string::npos)
        << name;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
