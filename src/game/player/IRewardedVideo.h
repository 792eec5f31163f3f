#pragma once

#include <functional>

namespace game {

// What the hero's equipment offers need from the advertising side, which builds on the player and
// not the other way round: the kept rewarded-video component implements it, and the hero finds it in
// the scene. `reward` runs only once a video was watched to its end; a later request replaces it.
class IRewardedVideo {
 public:
  virtual ~IRewardedVideo() = default;
  virtual void ShowRewardedAd(std::function<void()> reward) = 0;
};

}  // namespace game
