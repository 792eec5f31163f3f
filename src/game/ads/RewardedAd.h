#pragma once

#include <functional>
#include <string>

#include "game/player/IRewardedVideo.h"
#include "platform/ads/AdService.h"
#include "platform/scene/Component.h"

namespace game {

// Shows rewarded videos and runs the reward of the latest request once a video of "rewardedVideo"
// has been watched to its end. One instance lives for the whole run (kept across scene loads); a
// copy that a later scene brings removes itself.
class RewardedAd : public platform::Component, public platform::AdListener, public IRewardedVideo {
 public:
  static constexpr const char* kPlacement = "rewardedVideo";

  RewardedAd();

  // Replaces any reward still waiting, and asks for the video at once.
  void ShowRewardedAd(std::function<void()> callback) override;
  bool hasReward() const { return static_cast<bool>(onFinished); }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;
  void OnDestroy() override;

  void OnAdShowFinished(const std::string& placement, platform::AdResult result) override;

 private:
  std::string gameIdAndroid;
  std::function<void()> onFinished;
  bool listening_ = false;
  bool kept_ = false;  // the run's one instance, not a later scene's copy
};

}  // namespace game
