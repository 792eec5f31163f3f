/*
 * Keeps the build's identifier in a function-local static, so the returned reference stays valid,
 * and finds the advertising service through the component's engine.
 */
#include "game/ads/AdSettings.h"

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/scene/Component.h"

#ifndef TWOFOLD_AD_GAME_ID
#define TWOFOLD_AD_GAME_ID ""
#endif

namespace game {

const std::string& AdGameId() {
  static const std::string id = TWOFOLD_AD_GAME_ID;
  return id;
}

platform::AdService* Ads(const platform::Component& who) {
  return platform::AdService::Find(who.engine());
}

}  // namespace game
