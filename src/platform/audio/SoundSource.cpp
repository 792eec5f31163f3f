/*
 * Plays one clip at a time through an OpenAL source that is created on the first Play with a
 * device. A short clip attaches the buffer it shares with other sources; a streamed one opens its
 * own file handle and cycles four buffers, which AudioSystem refills through UpdateStream each
 * frame until the file ends. Volume, pitch and loop are kept in members, so they can be set before
 * the source exists.
 */
#include "platform/audio/SoundSource.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

REGISTER_COMPONENT(SoundSource, "SoundSource") {
  type.Field("clip", &SoundSource::clipField)
      .Field("volume", &SoundSource::volumeField)
      .Field("pitch", &SoundSource::pitchField)
      .Field("loop", &SoundSource::loopField)
      .Field("label", &SoundSource::label)
      .Operation("Play", &SoundSource::Play)
      .Operation("Stop", &SoundSource::Stop);
}

namespace {
// Four such buffers hold one second at 44.1 kHz, which is how long a stream can go without an
// update before it runs dry.
constexpr int kStreamFrames = 11025;  // per queued buffer: a quarter second at 44.1 kHz
// OpenAL refuses a pitch of 0 or less; the stored pitch keeps what the caller gave.
float DevicePitch(float p) {
  return std::max(p, 0.01f);
}
}  // namespace

SoundSource::~SoundSource() {
  OnDestroy();
}

// The content fields reach the playing state only here. Without a clip field, the volume, pitch
// and loop fields are not applied either.
void SoundSource::OnCreate() {
  if (!clipField) return;  // set up by code, not by content
  SetClip(clipField);
  SetVolume(volumeField);
  SetPitch(pitchField);
  SetLoop(loopField);
}

AudioSystem* SoundSource::System() {
  if (!system_) system_ = &engine().Get<AudioSystem>();
  return system_;
}

bool SoundSource::EnsureSource() {
  if (source_) return true;
  if (!System()->available()) return false;
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    source_ = 0;
    return false;
  }
  alSourcef(source_, AL_GAIN, volume_);
  alSourcef(source_, AL_PITCH, DevicePitch(pitch_));
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);  // 2D game: no positional audio
  return true;
}

// Stops first, because an open stream belongs to the old clip. clipRef_ is kept even when loading
// fails, so Play can name the path in its warning.
void SoundSource::SetClip(const SoundClipRef& clip) {
  Stop();
  clipRef_ = clip;
  clip_ = clip ? System()->Clip(clip.path) : nullptr;
}

void SoundSource::SetVolume(float v) {
  volume_ = v;
  if (source_) alSourcef(source_, AL_GAIN, std::max(v, 0.0f));
}

void SoundSource::SetPitch(float p) {
  pitch_ = p;
  if (source_) alSourcef(source_, AL_PITCH, DevicePitch(p));
}

void SoundSource::SetLoop(bool loop) {
  loop_ = loop;
  // A streamed clip loops by rewinding its file in FillBuffer. AL_LOOPING would repeat the queued
  // buffers instead, and none would be reported as processed.
  if (source_ && !(clip_ && clip_->streamed)) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void SoundSource::Play() {
  if (!clip_) {
    Log::Warning("Sound source on \"{}\" has no playable clip{}", object().name(),
                 clipRef_ ? " (" + clipRef_.path + ")" : std::string());
    return;
  }
  // Recorded before the device is checked, so the list of plays also fills on a silent run.
  System()->RecordPlay(label.empty() ? clipRef_.path : label, pitch_, volume_);
  if (!EnsureSource()) return;
  // Play on a sounding source restarts it; OpenAL does not let a playing source change its buffer.
  Stop();
  alSourcef(source_, AL_GAIN, std::max(volume_, 0.0f));
  alSourcef(source_, AL_PITCH, DevicePitch(pitch_));
  if (!clip_->streamed) {
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(clip_->buffer));
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    alSourcePlay(source_);
    return;
  }
  SF_INFO info{};
  stream_ = sf_open(clip_->filePath.c_str(), SFM_READ, &info);
  if (!stream_) {
    Log::Error("Sound {} cannot be streamed: {}", clip_->filePath, sf_strerror(nullptr));
    return;
  }
  // Detaches a decoded clip's buffer left by an earlier Play, as a source holding one refuses
  // queued buffers.
  alSourcei(source_, AL_BUFFER, 0);
  alSourcei(source_, AL_LOOPING, AL_FALSE);
  if (!streamBuffers_[0]) alGenBuffers(4, streamBuffers_);
  streamAtEnd_ = false;
  int queued = 0;
  // A short supply of frames may fill fewer than four: 6 s at 1000 Hz is 6000 frames, so without
  // looping one buffer is queued and the second fill returns false.
  for (unsigned b : streamBuffers_) {
    if (!FillBuffer(b)) break;
    alSourceQueueBuffers(source_, 1, &b);
    ++queued;
  }
  if (queued == 0) {
    CloseStream();
    return;
  }
  streamActive_ = true;
  System()->AddStream(this);
  alSourcePlay(source_);
}

// Returns false, leaving the buffer untouched, when no frame is left. A looping clip rewinds in
// mid-buffer, so the repeat has no gap: with 5000 frames left it reads those, seeks to the start
// and reads 6025 more.
bool SoundSource::FillBuffer(unsigned buffer) {
  if (!stream_ || streamAtEnd_) return false;
  const int ch = clip_->channels;
  std::vector<short> pcm(static_cast<size_t>(kStreamFrames) * ch);
  sf_count_t got = 0;
  bool rewound = false;
  while (got < kStreamFrames) {
    sf_count_t n = sf_readf_short(stream_, pcm.data() + got * ch, kStreamFrames - got);
    if (n > 0) {
      got += n;
      rewound = false;
      continue;
    }
    // A damaged file whose header promises frames may decode none: nothing from the start either
    // means there is nothing to repeat.
    if (!loop_ || clip_->frames == 0 || rewound || sf_seek(stream_, 0, SEEK_SET) < 0) {
      streamAtEnd_ = true;
      break;
    }
    rewound = true;
  }
  if (got == 0) return false;
  alBufferData(buffer, ch == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
               static_cast<ALsizei>(got * ch * sizeof(short)), clip_->sampleRate);
  return true;
}

void SoundSource::UpdateStream() {
  if (!streamActive_ || !source_) return;
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source_, 1, &b);
    // A buffer that could not be filled stays out of the queue, so after the file's end the queue
    // drains to 0 and the stream closes below.
    if (FillBuffer(b)) alSourceQueueBuffers(source_, 1, &b);
  }
  ALint state = 0, queued = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
  if (state != AL_PLAYING) {
    if (queued > 0)
      alSourcePlay(source_);  // ran dry between frames: carry on
    else
      CloseStream();
  }
}

void SoundSource::CloseStream() {
  if (stream_) sf_close(stream_);
  stream_ = nullptr;
  streamActive_ = false;
  if (system_) system_->RemoveStream(this);
}

// The source must be stopped before AL_BUFFER may change. CloseStream comes after, as it only
// closes the file and unregisters the source.
void SoundSource::Stop() {
  if (!source_) return;
  alSourceStop(source_);
  if (streamActive_ || stream_) {
    alSourcei(source_, AL_BUFFER, 0);  // unqueues every stream buffer
    CloseStream();
  }
}

bool SoundSource::IsPlaying() const {
  if (!source_) return false;
  // A stream counts as playing even if it ran dry between frames, until UpdateStream finds its
  // queue empty.
  if (streamActive_) return true;
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// Also called by the destructor; the zeroed names make a second call do nothing. The source goes
// before the stream buffers, because OpenAL refuses to delete a buffer still attached to a source.
void SoundSource::OnDestroy() {
  if (!source_ && !streamBuffers_[0]) return;
  Stop();
  if (source_) {
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    source_ = 0;
  }
  if (streamBuffers_[0]) {
    alDeleteBuffers(4, streamBuffers_);
    streamBuffers_[0] = 0;
  }
}

}  // namespace platform
