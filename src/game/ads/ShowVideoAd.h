#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

// Shows one full-screen video of the default placement when its scene starts, as soon as one is
// ready. Which scenes carry it is content: never the tutorial or a boss fight.
class ShowVideoAd : public platform::Component {
 public:
  ShowVideoAd();
  void OnFirstFrame() override;

  bool shown() const { return shown_; }

 private:
  platform::Routine Run();

  std::string gameIdAndroid;
  bool shown_ = false;
};

}  // namespace game
