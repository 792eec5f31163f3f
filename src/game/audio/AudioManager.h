#pragma once

#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

enum class AudioType { Sound = 0, Music = 1 };

// One named sound of the manager.
struct Audio {
  std::string name;
  platform::SoundClipRef clip;
  AudioType type = AudioType::Sound;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  platform::Handle<platform::SoundSource> source;  // made by the manager
};

// Plays every sound and piece of music by name. The first one lives for the whole run; a copy that a
// later scene brings removes itself.
class AudioManager : public platform::Component {
 public:
  std::vector<Audio> audios;

  void Play(const std::string& name);
  void PlaySFX(const std::string& name);
  void PlaySFX(const std::string& name, float minPitch, float maxPitch);
  void PlayMusic(const std::string& name);
  void PlayMusic(const std::string& name, float pitch);
  void StopPlaying(const std::string& name);
  void StopAllMusics();
  void ChangeVolumeMusics(float volume);
  void ChangeVolumeSounds(float volume);

  void OnCreate() override;

 private:
  Audio* Find(const std::string& name);
  void PlayEntry(Audio& entry);
};

}  // namespace game

template <>
struct platform::EnumNames<game::AudioType> {
  static std::vector<std::string> Names() { return {"Sound", "Music"}; }
};
template <>
struct platform::RecordFields<game::Audio> {
  static void Describe(RecordBuilder<game::Audio>& b) {
    b.Field("name", &game::Audio::name)
        .Field("clip", &game::Audio::clip)
        .Field("type", &game::Audio::type)
        .Field("loop", &game::Audio::loop)
        .Field("volume", &game::Audio::volume)
        .Field("pitch", &game::Audio::pitch);
  }
};
