/*
 * Checks sound playback by measuring the mixed samples themselves: generated sine tones are played
 * through a loopback audio system, and their frequency and peak are read back. A test writes its
 * clips into a temporary content folder, builds a headless engine on that folder and plays a
 * source in its scene. RenderMix then moves the sound on by a chosen number of frames, while
 * RunFrame moves the engine's clock, so the longer tests call both in step. The folder is declared
 * before the engine and therefore outlives it.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

struct ToneContent {
  fs::path dir;
  ToneContent() {
    // The process id and a random number keep test processes running side by side apart, which
    // matters because the destructor deletes the whole tree.
    dir = fs::temp_directory_path() /
          ("twofold-audio-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "audio");
  }
  ~ToneContent() { fs::remove_all(dir); }
  // Writes a mono sine at half of full scale; 1.0 s gives 44100 samples. ASSERT_NE leaves only
  // this function when the file cannot be opened, so the calling test carries on.
  void Tone(const std::string& name, double hz, double seconds, int format) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open((dir / "audio" / name).c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> s(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < s.size(); ++i)
      s[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * i / 44100.0));
    sf_writef_float(f, s.data(), static_cast<sf_count_t>(s.size()));
    sf_close(f);
  }
};

// Frequency of the left channel from its rising zero crossings.
double Frequency(const std::vector<float>& stereo, int rate) {
  int crossings = 0;
  long first = -1, last = -1;
  // Samples are interleaved left and right: a step of two stays on the left channel, and i / 2 is
  // the frame number.
  for (size_t i = 2; i < stereo.size(); i += 2)
    if (stereo[i - 2] < 0 && stereo[i] >= 0) {
      long frame = static_cast<long>(i / 2);
      if (first < 0) first = frame;
      last = frame;
      ++crossings;
    }
  // One crossing or none holds no whole period, and last - first would be 0 below, so silence
  // reads as 0 Hz.
  if (crossings < 2) return 0;
  // Periods lie between crossings, so there is one fewer: 220 crossings spread over 21950 frames
  // give 219 * 44100 / 21950, about 440 Hz.
  return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

double Peak(const std::vector<float>& stereo) {
  double p = 0;
  for (float v : stereo) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

struct LoopbackEngine {
  explicit LoopbackEngine(const fs::path& content) : engine(Config(content)) {
    audio = &engine.AddService<AudioSystem>(engine, AudioSystem::Loopback{44100});
  }
  static EngineConfig Config(const fs::path& content) {
    EngineConfig cfg;
    cfg.contentDir = content.string();
    cfg.headless = true;
    return cfg;
  }
  SoundSource& Source(const std::string& clip) {
    auto& s = engine.scene().CreateObject("Speaker").AddComponent<SoundSource>();
    s.SetClip({clip});
    return s;
  }
  Engine engine;
  AudioSystem* audio;
};

}  // namespace

TEST(SoundSource, PitchHalfPlaysAnOctaveLowerInTheMixedOutput) {
  ToneContent content;
  content.Tone("a440.wav", 440, 1.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  LoopbackEngine e(content.dir);
  ASSERT_TRUE(e.audio->available());
  SoundSource& s = e.Source("audio/a440.wav");

  s.Play();
  double normal = Frequency(e.audio->RenderMix(22050), 44100);
  s.SetPitch(0.5f);
  // The first play is only half a second into its 1 s clip here; the new play has to replace it,
  // or 440 Hz would still be in the mix.
  s.Play();
  double half = Frequency(e.audio->RenderMix(22050), 44100);
  EXPECT_NEAR(normal, 440.0, 2.0);
  EXPECT_NEAR(half, 220.0, 1.0);

  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_LT(Peak(e.audio->RenderMix(4410)), 1e-4);
  ASSERT_EQ(e.audio->played().size(), 2u);
  EXPECT_FLOAT_EQ(e.audio->played()[1].pitch, 0.5f);
}

TEST(SoundSource, VolumeScalesTheOutputAndAOneShotEnds) {
  ToneContent content;
  content.Tone("beep.wav", 1000, 0.2, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  LoopbackEngine e(content.dir);
  SoundSource& s = e.Source("audio/beep.wav");
  s.Play();
  // 2205 frames are 0.05 s, well inside the 0.2 s beep. Comparing the two peaks as a ratio keeps
  // the test free of the mixer's overall gain.
  double full = Peak(e.audio->RenderMix(2205));
  s.SetVolume(0.25f);
  s.Play();
  double quarter = Peak(e.audio->RenderMix(2205));
  EXPECT_GT(full, 0.2);
  EXPECT_NEAR(quarter / full, 0.25, 0.03);
  e.audio->RenderMix(44100);
  EXPECT_FALSE(s.IsPlaying());
}

TEST(SoundSource, LongClipsStreamAndRepeatWhenLooping) {
  ToneContent content;
  content.Tone("long.ogg", 330, 7.0, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  LoopbackEngine e(content.dir);
  SoundSource& looping = e.Source("audio/long.ogg");
  ASSERT_TRUE(e.audio->Clip("audio/long.ogg")->streamed);
  looping.SetLoop(true);
  looping.Play();
  // 9 seconds in frames of 1/10 s: past the end the loop carries on.
  std::vector<float> lastSecond;
  for (int i = 0; i < 90; ++i) {
    auto out = e.audio->RenderMix(4410);
    e.engine.RunFrame(0.1f);
    // Rounds 80 to 89 cover 8.0 to 9.0 s, which is 1 to 2 s into the second pass of the 7 s clip.
    if (i >= 80) lastSecond.insert(lastSecond.end(), out.begin(), out.end());
  }
  EXPECT_TRUE(looping.IsPlaying());
  EXPECT_NEAR(Frequency(lastSecond, 44100), 330.0, 3.0);

  looping.SetLoop(false);
  looping.Play();
  for (int i = 0; i < 80; ++i) {
    e.audio->RenderMix(4410);
    e.engine.RunFrame(0.1f);
  }
  EXPECT_FALSE(looping.IsPlaying());
}

TEST(SoundSource, AMissingClipIsLoggedOnceAndPlaysNothing) {
  ToneContent content;
  LoopbackEngine e(content.dir);
  Log::ClearLines();
  SoundSource& a = e.Source("audio/none.wav");
  SoundSource& b = e.Source("audio/none.wav");
  a.Play();
  b.Play();
  EXPECT_EQ(Log::Count("cannot be read"), 1u);
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_TRUE(e.audio->played().empty());
}

TEST(AudioSystem, TheDumpListsTheSoundsPlayed) {
  ToneContent content;
  content.Tone("beep.wav", 1000, 0.1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  LoopbackEngine e(content.dir);
  SoundSource& s = e.Source("audio/beep.wav");
  s.label = "button";
  e.engine.RunFrame(0.5f);
  s.SetVolume(0.5f);
  s.Play();
  json out;
  e.audio->Dump(out);
  ASSERT_EQ(out["soundsPlayed"].size(), 1u);
  EXPECT_EQ(out["soundsPlayed"][0]["name"], "button");
  EXPECT_FLOAT_EQ(out["soundsPlayed"][0]["volume"].get<float>(), 0.5f);
  // One long frame is cut to 1/3 s, so the clock stands near 0.33 after the 0.5 s asked for; hence
  // the bound of 0.3.
  EXPECT_GT(out["soundsPlayed"][0]["time"].get<double>(), 0.3);
}

// Hours of play keep only the latest plays on record, the newest last.
TEST(AudioSystem, TheRecordOfSoundsPlayedStaysBounded) {
  ToneContent content;
  LoopbackEngine e(content.dir);
  for (size_t i = 0; i < AudioSystem::kMaxPlayed * 3; ++i)
    e.audio->RecordPlay("sound " + std::to_string(i), 1, 1);
  EXPECT_LE(e.audio->played().size(), AudioSystem::kMaxPlayed);
  // The range from half the limit to the limit leaves room for old plays to be dropped in blocks
  // instead of one at a time.
  EXPECT_GE(e.audio->played().size(), AudioSystem::kMaxPlayed / 2);
  EXPECT_EQ(e.audio->played().back().name, "sound " + std::to_string(AudioSystem::kMaxPlayed * 3 - 1));
}

// Cut at any point, an .ogg is refused or plays what it has, and the decoder's memory is given back
// (the leak checker at exit sees the rest).
TEST(SoundSource, ATruncatedOggIsClosedOnEveryPath) {
  ToneContent content;
  content.Tone("whole_short.ogg", 440, 1.0, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  content.Tone("whole_long.ogg", 440, 7.0, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  LoopbackEngine e(content.dir);
  for (const char* whole : {"whole_short.ogg", "whole_long.ogg"}) {
    const fs::path source = content.dir / "audio" / whole;
    const auto size = fs::file_size(source);
    for (double fraction : {0.0, 0.001, 0.01, 0.05, 0.2, 0.5, 0.9, 0.999}) {
      // The name carries the fraction in thousandths, 0.05 giving "cut_50whole_short.ogg", so that
      // no copy meets an existing file, which copy_file would refuse.
      const std::string name =
          std::string("cut_") + std::to_string(static_cast<int>(fraction * 1000)) + whole;
      SCOPED_TRACE(name);
      fs::copy_file(source, content.dir / "audio" / name);
      fs::resize_file(content.dir / "audio" / name,
                      static_cast<uintmax_t>(static_cast<double>(size) * fraction));
      SoundSource& s = e.Source("audio/" + name);
      // Looping sends a clip that runs out within the half second rendered back to its start, so
      // rewinding a cut file is tried too. Whether it plays is not asserted, since a cut may also
      // be refused.
      s.SetLoop(true);
      s.Play();
      for (int i = 0; i < 5; ++i) {
        e.audio->RenderMix(4410);
        e.engine.RunFrame(0.1f);
      }
      s.Stop();
    }
  }
}
