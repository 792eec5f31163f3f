#pragma once

#include <functional>

#include "platform/scene/Handle.h"

namespace platform {
class Engine;
class Slider;
}  // namespace platform

namespace game {

// When a moved slider's volume reaches the disk: with the store's next write, or written at once off
// the frame (a flush can take several milliseconds; a drag's many changes fold into few writes).
enum class VolumeWrite { WithNextSave, InBackground };

// A settings panel's music and sound sliders, in the main menu and in a level's pause panel.
namespace volume {

// Keeps the volume in the store and gives it to the audio manager.
void SetMusic(platform::Engine& engine, float amount, VolumeWrite write);
void SetSound(platform::Engine& engine, float amount, VolumeWrite write);

// Starts the sliders (either may be null) at the stored volumes, gives those to the audio manager,
// then calls `onMusic` / `onSound` as each moves. The values are set before listening, so starting
// up stores nothing.
void Bind(platform::Engine& engine, platform::Slider* music, platform::Slider* sound,
          std::function<void(float)> onMusic, std::function<void(float)> onSound);

// The same, calling the owner's MusicSliderChanged / SoundSliderChanged while it exists.
template <class Owner>
void Bind(Owner& owner, platform::Slider* music, platform::Slider* sound) {
  auto self = owner.template handle<Owner>();
  Bind(
      owner.engine(), music, sound,
      [self](float v) {
        if (self) self->MusicSliderChanged(v);
      },
      [self](float v) {
        if (self) self->SoundSliderChanged(v);
      });
}

}  // namespace volume
}  // namespace game
