/*
 * Gives each configured entry its own sound source and plays, stops or adjusts entries by name.
 * OnCreate must have built the sources before anything can be heard; until then the handles are
 * empty and playing does nothing. Music differs from other sounds in that starting a piece first
 * stops all music, and in having its own volume control.
 */
#include "game/audio/AudioManager.h"

#include "game/core/FuncTimer.h"
#include "game/core/LevelContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace game {

using platform::Log;

REGISTER_COMPONENT(AudioManager, "AudioManager") {
  // The casts pick the overload that takes only a name, because the address of an overloaded
  // method is ambiguous without one.
  type.Field("audios", &AudioManager::audios)
      .Operation("Play", &AudioManager::Play)
      .Operation("PlaySFX", static_cast<void (AudioManager::*)(const std::string&)>(&AudioManager::PlaySFX))
      .Operation("PlayMusic",
                 static_cast<void (AudioManager::*)(const std::string&)>(&AudioManager::PlayMusic))
      .Operation("StopPlaying", &AudioManager::StopPlaying)
      .Operation("StopAllMusics", &AudioManager::StopAllMusics)
      .Operation("ChangeVolumeMusics", &AudioManager::ChangeVolumeMusics)
      .Operation("ChangeVolumeSounds", &AudioManager::ChangeVolumeSounds);
}

void AudioManager::OnCreate() {
  if (!Level(*this).Join(handle<AudioManager>())) {
    scene().Destroy(object());
    return;
  }
  scene().KeepAcrossLoads(object());
  // One source per entry lets different names sound at once, each with its own clip, volume, pitch
  // and loop setting.
  for (Audio& a : audios) {
    auto& source = object().AddComponent<platform::SoundSource>();
    source.label = a.name;
    source.SetClip(a.clip);
    source.SetVolume(a.volume);
    source.SetPitch(a.pitch);
    source.SetLoop(a.loop);
    a.source = source.handle<platform::SoundSource>();
  }
}

Audio* AudioManager::Find(const std::string& name) {
  // With duplicate names the first entry wins. The pointer refers into the vector, so it must not
  // be kept across a change to audios.
  for (Audio& a : audios)
    if (a.name == name) return &a;
  return nullptr;
}

void AudioManager::PlayEntry(Audio& entry) {
  if (entry.source) entry.source->Play();
}

void AudioManager::Play(const std::string& name) {
  Audio* a = Find(name);
  if (!a) {
    Log::Message("{} sesi çalınamadı!", name);
    return;
  }
  PlayEntry(*a);
}

void AudioManager::PlaySFX(const std::string& name) {
  PlaySFX(name, 0.5f, 1.5f);
}

void AudioManager::PlaySFX(const std::string& name, float minPitch, float maxPitch) {
  Audio* a = Find(name);
  if (!a) {
    Log::Message("{} sesi çalınamadı!", name);
    return;
  }
  // The random pitch replaces the entry's configured one instead of scaling it: an entry set to 2
  // still plays between minPitch and maxPitch.
  if (a->source) a->source->SetPitch(random().Range(minPitch, maxPitch));
  PlayEntry(*a);
}

void AudioManager::PlayMusic(const std::string& name) {
  StopAllMusics();
  // The old music stops at once and the new piece starts half a second later; the handle turns the
  // timer into a no-op if the manager has gone by then.
  auto self = handle<AudioManager>();
  FuncTimer::Create(
      scene(),
      [self, name] {
        if (self) self->Play(name);
      },
      0.5f);
}

void AudioManager::PlayMusic(const std::string& name, float pitch) {
  StopAllMusics();
  auto self = handle<AudioManager>();
  FuncTimer::Create(
      scene(),
      [self, name, pitch] {
        if (!self) return;
        // Looked up when the timer fires, so no pointer into audios is held over the delay.
        Audio* a = self->Find(name);
        if (!a) {
          Log::Message("{} sesi çalınamadı!", name);
          return;
        }
        if (a->source) {
          a->source->SetPitch(pitch);
          a->source->SetLoop(a->loop);
        }
        self->PlayEntry(*a);
      },
      0.5f);
}

void AudioManager::StopPlaying(const std::string& name) {
  Audio* a = Find(name);
  if (!a) {
    Log::Warning("Sound: {} not found!", name);
    return;
  }
  if (a->source) a->source->Stop();
}

void AudioManager::StopAllMusics() {
  for (Audio& a : audios)
    if (a.type == AudioType::Music && a.source) a.source->Stop();
}

void AudioManager::ChangeVolumeMusics(float volume) {
  // Overwrites the per-entry levels: pieces set to 0.2 and 0.8 both play at 0.5 after a call with
  // 0.5. The entries' volume fields keep their values.
  for (Audio& a : audios)
    if (a.type == AudioType::Music && a.source) a.source->SetVolume(volume);
}

void AudioManager::ChangeVolumeSounds(float volume) {
  for (Audio& a : audios)
    if (a.type == AudioType::Sound && a.source) a.source->SetVolume(volume);
}

}  // namespace game
