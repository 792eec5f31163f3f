#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {

class Button;
class Image;
class TextLabel;

// The desktop stand-in for an advertising network: clearly labelled test advertisements drawn with
// the engine's own interface (the look is content: two templates). Placements load for a short
// while after initialising and again after each show. A banner is a strip at the chosen edge; a
// full-screen "video" covers the screen with a countdown, stops game time, holds back the game's keys
// and mutes its sound while it runs (as a phone does when an advertisement takes the screen), and
// ends skipped (its skip button) or finished (its
// close button, once the countdown has run out). Its clocks are unscaled.
class TestAdService final : public AdService {
 public:
  enum class Kind { Banner, Video, Rewarded };
  struct Placement {
    std::string name;
    Kind kind = Kind::Video;
  };
  struct Config {
    float readyDelay = 1.5f;   // seconds from initialising, and from the end of a show, to ready
    float videoLength = 5;     // seconds of countdown
    float skippableAfter = 2;  // the default placement's skip button shows after this; rewarded at once
    std::string bannerTemplate = "templates/ads/TestBanner.json";
    std::string videoTemplate = "templates/ads/TestVideo.json";
    std::vector<Placement> placements{
        {"generalBanner", Kind::Banner}, {"rewardedVideo", Kind::Rewarded}, {kDefaultPlacement, Kind::Video}};
    bool failShows = false;  // every show fails (as a network without fill would)
  };

  explicit TestAdService(Engine& engine) : TestAdService(engine, Config()) {}
  TestAdService(Engine& engine, Config config);
  const char* Name() const override { return "ads (test)"; }
  void BeginFrame() override;
  void Dump(json& out) const override;

  using AdService::IsReady;
  using AdService::Show;
  bool offersAds() const override { return true; }
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement) override;
  bool showing() const override { return show_.active; }
  void SetBannerPosition(BannerPosition position) override;
  void ShowBanner(const std::string& placement) override;
  void HideBanner() override;

  // Drops the initialisation and every loaded placement, as a network change may.
  void Forget();

  Config& config() { return config_; }
  const std::string& gameId() const { return gameId_; }
  int initializeCount() const { return initializeCount_; }
  // The overlays while they are up (tests, screenshots).
  SceneObject* videoOverlay() const { return video_.get(); }
  SceneObject* bannerOverlay() const { return banner_.get(); }
  const std::string& showingPlacement() const { return show_.placement; }

 private:
  struct Slot {
    Placement placement;
    float loading = 0;  // seconds left until ready
    bool ready = false;
  };
  Slot* FindSlot(const std::string& name);
  const Slot* FindSlot(const std::string& name) const;
  void EndShow(AdResult result);
  void UpdateVideo(float dt);
  void Interrupt(bool on);
  void PlaceBanner();
  SceneObject* Overlay(const std::string& templatePath);

  Engine& engine_;
  Config config_;
  std::vector<Slot> slots_;
  bool initialized_ = false;
  bool testMode_ = false;
  int initializeCount_ = 0;
  std::string gameId_;

  struct Show {
    bool active = false;
    std::string placement;
    Kind kind = Kind::Video;
    float elapsed = 0;
    float savedTimeScale = 1;
  } show_;
  Handle<SceneObject> video_;
  Handle<TextLabel> countdown_;
  Handle<Image> progress_;
  Handle<SceneObject> skip_, close_, mover_;

  std::string bannerPlacement_;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  Handle<SceneObject> banner_;
};

}  // namespace platform
