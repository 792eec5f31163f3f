/*
 * Opens one OpenAL device and context, real or loopback, and turns sound files into clips cached
 * by content path. Clip decides whether a file is decoded whole into a shared buffer or left for
 * its sources to stream, and Animate gives the streaming sources their turn once a frame. Without
 * a context, clips still load their header data and plays are still recorded, but no OpenAL buffer
 * is made.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <vector>

#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/files/Files.h"

namespace platform {

// Null clears the path, matching Write, which saves an empty path as null. On an error the
// previous value stays.
void FieldCodec<SoundClipRef>::Read(const json& j, SoundClipRef& v, LoadContext& ctx) {
  if (j.is_null()) {
    v.path.clear();
    return;
  }
  if (!j.is_string()) {
    ctx.Error("expected the path of a sound file");
    return;
  }
  std::string p = j.get<std::string>();
  if (!Files::IsSafeRelativePath(p)) {
    ctx.Error("sound path \"" + p + "\" must be relative to the content folder");
    return;
  }
  v.path = std::move(p);
}

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  Open();
}

AudioSystem::AudioSystem(Engine& engine, Loopback lb)
    : engine_(engine), loopback_(true), sampleRate_(lb.sampleRate) {
  Open();
}

void AudioSystem::Open() {
  // Headless runs mix on the null backend: with no sound card OpenAL would try ALSA and give up.
  // The library reads this once, before its first device opens.
  if (engine_.config().headless) setenv("ALSOFT_DRIVERS", "null", 0);
  // The current context belongs to the whole process. A second engine therefore keeps device_ and
  // context_ null, and its destructor leaves the first engine's context alone.
  if (alcGetCurrentContext()) {
    Log::Error("A sound device is already open; sound is off for this engine");
    return;
  }
  if (loopback_) {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openLoopback || !(device_ = openLoopback(nullptr))) {
      Log::Warning("No loopback sound device; sound is off");
      return;
    }
    // Stereo float output is what RenderMix's vector of floats expects, two per frame. The list
    // ends with a 0.
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      sampleRate_,
                      0};
    context_ = alcCreateContext(device_, attrs);
  } else {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
      Log::Warning("No sound device could be opened; the game runs without sound");
      return;
    }
    context_ = alcCreateContext(device_, nullptr);
  }
  if (!context_ || !alcMakeContextCurrent(context_)) {
    Log::Warning("The sound device gave no context; the game runs without sound");
    // Both pointers are reset after the release, so available() reports false and the destructor
    // does not free them again.
    if (context_) alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
  }
}

// Buffers go first because alDeleteBuffers needs a current context. The context is then detached
// before it is destroyed, and the device, which cannot close while it has a context, goes last.
AudioSystem::~AudioSystem() {
  // Sources live on scene objects, which the engine destroys before its services.
  for (auto& [path, clip] : clips_)
    if (clip && clip->buffer) alDeleteBuffers(1, &clip->buffer);
  clips_.clear();
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

std::vector<float> AudioSystem::RenderMix(int frames) {
  // Two floats per stereo frame: 441 frames give 882 values. They stay zero, which is silence,
  // unless a loopback device renders into them.
  std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
  if (!loopback_ || !device_ || frames <= 0) return out;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
  if (render) render(device_, out.data(), frames);
  return out;
}

std::shared_ptr<SoundClip> AudioSystem::Clip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  // The entry starts out null and is filled only at the end, so each early return below leaves a
  // null that later calls get back without touching the file.
  std::shared_ptr<SoundClip>& slot = clips_[path];  // a failure is remembered too: logged once
  if (!Files::IsSafeRelativePath(path)) {
    Log::Error("Sound \"{}\" is not a path inside the content folder", path);
    return nullptr;
  }
  auto clip = std::make_shared<SoundClip>();
  clip->path = path;
  clip->filePath = engine_.ContentPath(path);
  SF_INFO info{};
  SNDFILE* f = sf_open(clip->filePath.c_str(), SFM_READ, &info);
  if (!f) {
    Log::Error("Sound {} cannot be read: {}", clip->filePath, sf_strerror(nullptr));
    return nullptr;
  }
  if (const std::string why = CheckSoundFormat(info.channels, info.samplerate, info.frames); !why.empty()) {
    Log::Error("Sound {}: {}", clip->filePath, why);
    sf_close(f);
    return nullptr;
  }
  clip->channels = info.channels;
  clip->sampleRate = info.samplerate;
  clip->frames = info.frames;
  // At 44100 Hz the limit is 264600 frames: a file of 264599 is decoded whole, one of 264600 is
  // streamed.
  clip->streamed = clip->Duration() >= SoundClip::kStreamSeconds;
  if (!clip->streamed && context_) {
    const std::vector<short> pcm = DecodeWhole(f, info.channels, info.frames);
    alGenBuffers(1, &clip->buffer);
    // The size is in bytes and pcm counts samples of both channels: 1000 stereo frames are 2000
    // shorts, or 4000 bytes.
    alBufferData(clip->buffer, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(short)), info.samplerate);
    if (alGetError() != AL_NO_ERROR) {
      // The clip is still cached and returned, with buffer 0, so its sources attach no sound data.
      Log::Error("Sound {} cannot be loaded into the sound device", clip->filePath);
      alDeleteBuffers(1, &clip->buffer);
      clip->buffer = 0;
    }
  }
  sf_close(f);
  slot = clip;
  return clip;
}

// Clip calls this before decoding, since the header's numbers size the allocation and decide on
// streaming. A length of 0 frames passes.
std::string AudioSystem::CheckSoundFormat(int channels, int sampleRate, long long frames) {
  if (channels < 1 || channels > 2)
    return fmt::format("only mono and stereo files are played ({} channels)", channels);
  if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
    return fmt::format("a sample rate of {} Hz is not played ({} to {} Hz are)", sampleRate, kMinSampleRate,
                       kMaxSampleRate);
  if (frames < 0) return "the file states a negative length";
  return "";
}

std::vector<short> AudioSystem::DecodeWhole(SNDFILE* file, int channels, long long frames) {
  // The limit is 6 s at 192000 Hz, or 1152000 frames. A clip below kStreamSeconds at an accepted
  // rate stays under it, so the allocation is bounded whatever the header says.
  if (frames > static_cast<long long>(SoundClip::kStreamSeconds * kMaxSampleRate))
    return {};  // streamed instead
  std::vector<short> pcm(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  // sf_readf_short counts frames, not samples. If 600 of 1000 promised stereo frames decode, pcm
  // shrinks to 1200 shorts, so no trailing silence is uploaded.
  const sf_count_t got = pcm.empty() ? 0 : sf_readf_short(file, pcm.data(), frames);
  pcm.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * static_cast<size_t>(channels));
  return pcm;
}

// At 20000 entries the oldest 10000 go at once, so the cost of shifting the vector falls on one
// call in 10000 instead of each one.
void AudioSystem::RecordPlay(const std::string& name, float pitch, float volume) {
  // Bounded like the log: a game left running for hours plays sounds all the while.
  if (played_.size() >= kMaxPlayed) played_.erase(played_.begin(), played_.begin() + kMaxPlayed / 2);
  played_.push_back({name, pitch, volume, engine_.time().time});
}

// The frame time is unused: each source asks OpenAL how many buffers it has finished.
void AudioSystem::Animate(float) {
  // Copy: a stream that ends removes itself.
  std::vector<SoundSource*> streams(streams_.begin(), streams_.end());
  for (SoundSource* s : streams) s->UpdateStream();
}

// The listener's gain scales the whole mix, so the sources' own volumes need no saving or
// restoring.
void AudioSystem::SetMuted(bool on) {
  muted_ = on;
  if (context_) alListenerf(AL_GAIN, on ? 0.0f : 1.0f);
}

void AudioSystem::Dump(json& out) const {
  json list = json::array();
  for (const Played& p : played_)
    list.push_back({{"name", p.name}, {"pitch", p.pitch}, {"volume", p.volume}, {"time", p.time}});
  out["soundsPlayed"] = std::move(list);
  out["soundDevice"] = available() ? (loopback_ ? "loopback" : "open") : "none";
  if (muted_) out["soundMuted"] = true;
}

}  // namespace platform
