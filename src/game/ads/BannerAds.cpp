/*
 * Runs a routine that initialises the service, waits for the placement and shows the banner;
 * shown_ tells OnDestroy whether there is one to hide.
 */
#include "game/ads/BannerAds.h"

#include "game/ads/AdSettings.h"
#include "platform/ads/AdService.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(BannerAds, "BannerAds") {}

BannerAds::BannerAds() : gameIdAndroid(AdGameId()) {}

void BannerAds::OnFirstFrame() {
  StartRoutine(Run());
}

platform::Routine BannerAds::Run() {
  platform::AdService* ads = Ads(*this);
  if (!ads) co_return;
  ads->Initialize(gameIdAndroid, false);
  while (!ads->IsReady(placementId)) {
    co_await platform::WaitFrame();
    // Looked up again after each wait, as the service may have gone while the routine was
    // suspended.
    ads = Ads(*this);
    if (!ads) co_return;
  }
  ads->SetBannerPosition(platform::BannerPosition::BottomCenter);
  ads->ShowBanner(placementId);
  shown_ = true;
}

void BannerAds::OnDestroy() {
  if (!shown_) return;
  if (platform::AdService* ads = Ads(*this)) ads->HideBanner();
}

}  // namespace game
