#include "game/menu/UI_VolumeSettings.h"

#include "game/audio/AudioManager.h"
#include "game/core/SaveSystem.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Slider.h"

namespace game {

REGISTER_COMPONENT(UI_VolumeSettings, "UI_VolumeSettings") {}

namespace {
platform::Handle<platform::Slider> SliderNamed(platform::Scene& scene, const char* name) {
  platform::SceneObject* o = scene.Find(name);
  platform::Slider* s = o ? o->GetComponent<platform::Slider>() : nullptr;
  if (!s) platform::Log::Warning("No active slider named \"{}\" for the volume settings", name);
  return s ? s->handle<platform::Slider>() : platform::Handle<platform::Slider>();
}
}  // namespace

void UI_VolumeSettings::OnFirstFrame() {
  musicSlider = SliderNamed(scene(), "Music Slider");
  soundSlider = SliderNamed(scene(), "Sound Slider");
  // Set before the listeners are bound, so starting up stores nothing.
  if (musicSlider) musicSlider->SetValue(SaveSystem::GetMusicVolume());
  if (soundSlider) soundSlider->SetValue(SaveSystem::GetSoundVolume());
  auto self = handle<UI_VolumeSettings>();
  if (musicSlider)
    musicSlider->onValueChanged.AddListener([self](float v) {
      if (self) self->MusicSliderChanged(v);
    });
  if (soundSlider)
    soundSlider->onValueChanged.AddListener([self](float v) {
      if (self) self->SoundSliderChanged(v);
    });
  if (AudioManager* audio = AudioManager::main) {
    if (musicSlider) audio->ChangeVolumeMusics(musicSlider->value);
    if (soundSlider) audio->ChangeVolumeSounds(soundSlider->value);
  }
}

void UI_VolumeSettings::MusicSliderChanged(float amount) {
  if (platform::Preferences* s = SaveSystem::Store()) s->SetFloat("music_volume", amount);
  if (AudioManager::main) AudioManager::main->ChangeVolumeMusics(amount);
}

void UI_VolumeSettings::SoundSliderChanged(float amount) {
  if (platform::Preferences* s = SaveSystem::Store()) s->SetFloat("sound_volume", amount);
  if (AudioManager::main) AudioManager::main->ChangeVolumeSounds(amount);
}

}  // namespace game
