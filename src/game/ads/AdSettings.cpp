#include "game/ads/AdSettings.h"

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#ifndef TWOFOLD_AD_GAME_ID
#define TWOFOLD_AD_GAME_ID ""
#endif

namespace game {

const std::string& AdGameId() {
  static const std::string id = TWOFOLD_AD_GAME_ID;
  return id;
}

platform::AdService* Ads() {
  platform::Engine* engine = platform::Engine::Current();
  platform::AdService* ads = engine ? platform::AdService::Find(*engine) : nullptr;
  static const platform::Engine* reported = nullptr;
  if (!ads && engine && reported != engine) {
    reported = engine;
    platform::Log::Message("No advertising service in this run: advertisements are not shown");
  }
  return ads;
}

}  // namespace game
