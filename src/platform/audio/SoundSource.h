#pragma once

#include <memory>
#include <string>

#include "platform/audio/SoundClip.h"
#include "platform/scene/Component.h"

typedef struct sf_private_tag SNDFILE;

namespace platform {

class AudioSystem;

// Plays one clip at a time on its scene object: volume, pitch, repeat, play, stop.
class SoundSource : public Component {
 public:
  SoundSource() = default;
  ~SoundSource() override;

  std::string label;  // the name the record of sounds played shows; the clip's path when empty

  void SetClip(const SoundClipRef& clip);
  const SoundClipRef& clip() const { return clipRef_; }
  void SetVolume(float v);
  float volume() const { return volume_; }
  void SetPitch(float p);
  float pitch() const { return pitch_; }
  void SetLoop(bool loop);
  bool loop() const { return loop_; }

  // Starts the clip from its beginning (a playing clip restarts).
  void Play();
  void Stop();
  bool IsPlaying() const;

  void OnDestroy() override;
  // Refills a streamed clip's queue (called by the audio system once a frame).
  void UpdateStream();

  // Field storage for content.
  SoundClipRef clipField;
  float volumeField = 1, pitchField = 1;
  bool loopField = false;
  void OnCreate() override;

 private:
  AudioSystem* System();
  bool EnsureSource();
  void CloseStream();
  bool FillBuffer(unsigned buffer);
  AudioSystem* system_ = nullptr;
  SoundClipRef clipRef_;
  std::shared_ptr<SoundClip> clip_;
  float volume_ = 1, pitch_ = 1;
  bool loop_ = false;
  unsigned source_ = 0;
  // Streaming state.
  SNDFILE* stream_ = nullptr;
  unsigned streamBuffers_[4] = {0, 0, 0, 0};
  bool streamActive_ = false;
  bool streamAtEnd_ = false;
};

}  // namespace platform
