#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

// Shows the "generalBanner" banner at the bottom centre as soon as it is ready, however long that
// takes. The banner goes when its scene does, so it never covers another scene's controls.
class BannerAds : public platform::Component {
 public:
  BannerAds();
  void OnFirstFrame() override;
  void OnDestroy() override;

  bool shown() const { return shown_; }

 private:
  platform::Routine Run();

  std::string gameIdAndroid;
  std::string placementId = "generalBanner";
  bool shown_ = false;
};

}  // namespace game
