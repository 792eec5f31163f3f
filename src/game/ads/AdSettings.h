#pragma once

#include <string>

namespace platform {
class Component;
class AdService;
class Engine;
}  // namespace platform

namespace game {

// The app's identifier on the advertising service: a setting of the build (empty unless the build
// names one).
const std::string& AdGameId();

// The running engine's advertising service; null when the run has none (tools, tests).
platform::AdService* Ads(const platform::Component& who);

}  // namespace game
