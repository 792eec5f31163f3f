/*
 * Keeps one ad component across scene loads, registers it as a listener with the ad service and
 * holds the latest request's callback until a finished result arrives. OnCreate claims the single
 * place, and the later hooks return early in a copy that failed to get it. OnFirstFrame then
 * listens before it initializes the service, and OnFrameTick keeps asking until the service
 * reports itself initialized.
 */
#include "game/ads/RewardedAd.h"

#include "game/ads/AdSettings.h"
#include "game/core/LevelContext.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(RewardedAd, "RewardedAd") {}

RewardedAd::RewardedAd() : gameIdAndroid(AdGameId()) {}

void RewardedAd::OnCreate() {
  if (!Level(*this).Join(handle<RewardedAd>())) {
    scene().Destroy(object());
    return;
  }
  kept_ = true;
  scene().KeepAcrossLoads(object());
}

void RewardedAd::OnFirstFrame() {
  if (!kept_) return;
  platform::AdService* ads = Ads(*this);
  if (!ads) {
    platform::Log::Message("No advertising service in this run: rewarded videos are not offered");
    return;
  }
  ads->AddListener(*this, anchor());
  listening_ = true;
  ads->Initialize(gameIdAndroid, false);
}

void RewardedAd::OnFrameTick() {
  if (!kept_) return;
  platform::AdService* ads = Ads(*this);
  if (ads && !ads->IsInitialized()) ads->Initialize(gameIdAndroid, false);
}

void RewardedAd::OnDestroy() {
  if (!kept_) return;
  if (listening_)
    if (platform::AdService* ads = Ads(*this)) ads->RemoveListener(*this);
}

void RewardedAd::ShowRewardedAd(std::function<void()> callback) {
  onFinished = std::move(callback);
  if (platform::AdService* ads = Ads(*this)) ads->Show(kPlacement);
}

// A skipped or failed video leaves the reward waiting: the player may ask again.
void RewardedAd::OnAdShowFinished(const std::string& placement, platform::AdResult result) {
  if (placement != kPlacement || result != platform::AdResult::Finished) return;
  if (!onFinished) {
    platform::Log::Error("onFinished is null!");
    return;
  }
  // Taken out and cleared before the call, so that a reward which requests another video can store
  // its callback without this method wiping it afterwards.
  auto reward = std::move(onFinished);
  onFinished = nullptr;
  reward();
}

}  // namespace game
