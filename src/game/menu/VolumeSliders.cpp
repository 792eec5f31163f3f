/*
 * Carries volumes between sliders, the preference store and the audio manager. Bind goes from
 * store to slider to audio once at the start; SetMusic and SetSound take later changes to store
 * and audio.
 */
#include "game/menu/VolumeSliders.h"

#include "game/audio/AudioManager.h"
#include "game/core/SaveSystem.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Slider.h"

namespace game::volume {

namespace {
void Store(const char* key, float amount, VolumeWrite write) {
  platform::Preferences* s = SaveSystem::Store();
  // Without a store the volume is not kept, but the callers still pass it to the audio manager.
  if (!s) return;
  s->SetFloat(key, amount);
  if (write == VolumeWrite::InBackground) s->SaveInBackground();
}
}  // namespace

void SetMusic(float amount, VolumeWrite write) {
  Store("music_volume", amount, write);
  if (AudioManager::main) AudioManager::main->ChangeVolumeMusics(amount);
}

void SetSound(float amount, VolumeWrite write) {
  Store("sound_volume", amount, write);
  if (AudioManager::main) AudioManager::main->ChangeVolumeSounds(amount);
}

void Bind(platform::Slider* music, platform::Slider* sound, std::function<void(float)> onMusic,
          std::function<void(float)> onSound) {
  if (music) music->SetValue(SaveSystem::GetMusicVolume());
  if (sound) sound->SetValue(SaveSystem::GetSoundVolume());
  if (music) music->onValueChanged.AddListener(std::move(onMusic));
  if (sound) sound->onValueChanged.AddListener(std::move(onSound));
  // The listeners were added after the values were set, so the audio manager is told here, with
  // what each slider now holds.
  if (AudioManager* audio = AudioManager::main) {
    if (music) audio->ChangeVolumeMusics(music->value);
    if (sound) audio->ChangeVolumeSounds(sound->value);
  }
}

}  // namespace game::volume
