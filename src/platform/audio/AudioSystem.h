#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/core/Engine.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;
typedef struct sf_private_tag SNDFILE;

namespace platform {

class SoundSource;

// The sound device and the clips loaded from content. With no device the game runs on silently: the
// sources keep their settings and the record of sounds played still fills.
class AudioSystem : public EngineService {
 public:
  // Renders on demand into memory instead of a device, for tests that listen to the mix.
  struct Loopback {
    int sampleRate = 44100;
  };

  explicit AudioSystem(Engine& engine);
  AudioSystem(Engine& engine, Loopback loopback);
  ~AudioSystem() override;
  const char* Name() const override { return "audio"; }

  bool available() const { return context_ != nullptr; }
  bool loopback() const { return loopback_; }
  int sampleRate() const { return sampleRate_; }
  // The mixed output of a loopback device: `frames` stereo frames, interleaved left/right.
  std::vector<float> RenderMix(int frames);

  // A clip by content path, loaded once; null (logged once) when it cannot be read.
  std::shared_ptr<SoundClip> Clip(const std::string& path);

  // What a sound file's header must state before anything is decoded: mono or stereo, at a sample
  // rate of kMinSampleRate to kMaxSampleRate (a huge rate would make a long sound look short enough
  // to be decoded whole). Empty when it does, else why not.
  static std::string CheckSoundFormat(int channels, int sampleRate, long long frames);
  static constexpr int kMinSampleRate = 1000, kMaxSampleRate = 192000;
  // The samples of a clip held whole (shorter than SoundClip::kStreamSeconds), from an open file whose
  // format has passed CheckSoundFormat; fewer than the header promised when the file ends early.
  static std::vector<short> DecodeWhole(SNDFILE* file, int channels, long long frames);

  struct Played {
    std::string name;
    float pitch, volume;
    double time;
  };
  // The latest plays, at most kMaxPlayed of them (the dump and tests read them).
  static constexpr size_t kMaxPlayed = 20000;
  const std::vector<Played>& played() const { return played_; }
  void RecordPlay(const std::string& name, float pitch, float volume);

  // Silences the whole mix while the game is interrupted (a full-screen advertisement has the
  // screen and the sound); what plays carries on unheard.
  void SetMuted(bool on);
  bool muted() const { return muted_; }

  void Animate(float dt) override;
  void Dump(json& out) const override;

  // Streaming sources refill their queues once a frame.
  void AddStream(SoundSource* s) { streams_.insert(s); }
  void RemoveStream(SoundSource* s) { streams_.erase(s); }

 private:
  void Open();
  Engine& engine_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  bool muted_ = false;
  int sampleRate_ = 44100;
  std::unordered_map<std::string, std::shared_ptr<SoundClip>> clips_;
  std::vector<Played> played_;
  std::set<SoundSource*> streams_;
};

}  // namespace platform
