/*
 * Runs a routine that initializes the ad service, waits frame by frame for a video and shows it
 * once.
 */
#include "game/ads/ShowVideoAd.h"

#include "game/ads/AdSettings.h"
#include "platform/ads/AdService.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(ShowVideoAd, "ShowVideoAd") {}

ShowVideoAd::ShowVideoAd() : gameIdAndroid(AdGameId()) {}

void ShowVideoAd::OnFirstFrame() {
  StartRoutine(Run());
}

platform::Routine ShowVideoAd::Run() {
  platform::AdService* ads = Ads(*this);
  if (!ads) co_return;
  ads->Initialize(gameIdAndroid, false);
  while (!ads->IsReady()) {
    co_await platform::WaitFrame();
    // Fetched anew after every wait, since the service may be gone by the next frame.
    ads = Ads(*this);
    if (!ads) co_return;
  }
  ads->Show();
  shown_ = true;
}

}  // namespace game
