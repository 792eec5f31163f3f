#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class Slider;
}

namespace game {

// The music and sound sliders of a level's settings panel, found by name ("Music Slider", "Sound
// Slider") when the panel first opens: they start at the stored volumes and act and store at once.
// The value reaches the disk with the store's next write.
class UI_VolumeSettings : public platform::Component {
 public:
  platform::Handle<platform::Slider> musicSlider;
  platform::Handle<platform::Slider> soundSlider;

  void MusicSliderChanged(float amount);
  void SoundSliderChanged(float amount);

  void OnFirstFrame() override;
};

}  // namespace game
