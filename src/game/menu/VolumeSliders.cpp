/*
 * Both setters write the preference first and then tell the audio manager, while Bind brings
 * sliders and audio to the stored volumes before any listener is attached.
 */
#include "game/menu/VolumeSliders.h"

#include "game/audio/AudioManager.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Slider.h"

namespace game::volume {

namespace {
void Store(platform::Engine& engine, const char* key, float amount, VolumeWrite write) {
  platform::Preferences& s = engine.Get<platform::Preferences>();
  s.SetFloat(key, amount);
  // With WithNextSave a move to 0.4 only sets the value in the store; no save is requested here.
  if (write == VolumeWrite::InBackground) s.SaveInBackground();
}
}  // namespace

void SetMusic(platform::Engine& engine, float amount, VolumeWrite write) {
  Store(engine, "music_volume", amount, write);
  // Without an audio manager the volume is still stored, and a later Bind reads it back through
  // Progress.
  if (AudioManager* audio = engine.Get<LevelContext>().audio()) audio->ChangeVolumeMusics(amount);
}

void SetSound(platform::Engine& engine, float amount, VolumeWrite write) {
  Store(engine, "sound_volume", amount, write);
  if (AudioManager* audio = engine.Get<LevelContext>().audio()) audio->ChangeVolumeSounds(amount);
}

void Bind(platform::Engine& engine, platform::Slider* music, platform::Slider* sound,
          std::function<void(float)> onMusic, std::function<void(float)> onSound) {
  if (music) music->SetValue(engine.Get<Progress>().GetMusicVolume());
  if (sound) sound->SetValue(engine.Get<Progress>().GetSoundVolume());
  if (music) music->onValueChanged.AddListener(std::move(onMusic));
  if (sound) sound->onValueChanged.AddListener(std::move(onSound));
  // SetValue ran before these listeners were attached, so they have not passed the starting
  // volumes on. The audio manager gets them here, read from the slider so that the sound matches
  // the value it holds.
  if (AudioManager* audio = engine.Get<LevelContext>().audio()) {
    if (music) audio->ChangeVolumeMusics(music->value);
    if (sound) audio->ChangeVolumeSounds(sound->value);
  }
}

}  // namespace game::volume
