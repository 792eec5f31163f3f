/*
 * Runs the game's audio manager in a small test engine, on inline scenes built from the shipped
 * manager template. The tests call the manager by entry name and then read the result from that
 * entry's sound source: playing or not, pitch, volume. Because music starts on a delay and scene
 * loads are followed by frames, time passes by stepping frames, 60 to a second. The last test
 * destroys the run's manager and builds another by hand, so the manager must be looked up again
 * rather than kept across such a step.
 */
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <set>

#include "game/audio/AudioManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using game::AudioManager;
using game::AudioType;
using platform::Log;
using json = nlohmann::json;

namespace {

// "First" and "Second" both carry the manager template, which lets a test bring in a second copy;
// "Empty" has no objects, so a manager found there must have come along from before.
struct AudioFixture : testing::Test {
  testsupport::TestEngine run;
  void SetUp() override {
    json withManager = {{"objects", {{{"template", "templates/AudioManager.json"}}}}};
    run.engine.scenes().AddInline("First", withManager);
    run.engine.scenes().AddInline("Second", withManager);
    run.engine.scenes().AddInline("Empty", {{"objects", json::array()}});
    ASSERT_TRUE(run.engine.LoadSceneNow("First"));
    ASSERT_NE(game::Level(run.engine).audio(), nullptr);
    // Later tests compare total line counts, so whatever was logged while loading must not be
    // included.
    Log::ClearLines();
  }
  AudioManager& am() { return *game::Level(run.engine).audio(); }
  // Returns the source of the first entry with this name. An unknown name throws, which fails the
  // test with the name in the message instead of going through a null source.
  platform::SoundSource& Source(const std::string& name) {
    for (auto& a : am().audios)
      if (a.name == name) return *a.source;
    throw std::runtime_error("no entry " + name);
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 0.6 s gives 36.5, cut to 36 frames.
  void Seconds(float s) { run.Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

}  // namespace

TEST_F(AudioFixture, TheShippedEntriesCoverEveryNameWithItsTypeAndARealClip) {
  const std::set<std::string> music = {"music_a_1", "music_a_2", "music_a_3",
                                       "music_b_1", "music_b_2", "main_menu"};
  const std::set<std::string> sounds = {"button", "nature", "night",  "jump",   "pickup", "throw", "apple",
                                        "bomb",   "crate1", "crate2", "death1", "death2", "death3"};
  std::set<std::string> seen;
  auto& audio = run.engine.Get<platform::AudioSystem>();
  for (const auto& a : am().audios) {
    seen.insert(a.name);
    // The expected type comes from the music list alone; a name in neither list is caught by the
    // set comparison at the end.
    EXPECT_EQ(a.type, music.count(a.name) ? AudioType::Music : AudioType::Sound) << a.name;
    ASSERT_TRUE(a.source) << a.name;
    auto clip = audio.Clip(a.clip.path);
    ASSERT_NE(clip, nullptr) << a.name;
    EXPECT_GT(clip->Duration(), 0.03) << a.name;
  }
  std::set<std::string> all = music;
  all.insert(sounds.begin(), sounds.end());
  EXPECT_EQ(seen, all);
}

TEST_F(AudioFixture, TheManagerSurvivesSceneLoadsAndALaterCopyRemovesItself) {
  AudioManager* first = &am();
  // Looped, so that the clip cannot simply run out during the load and look as if it had been
  // stopped.
  Source("nature").SetLoop(true);
  am().Play("nature");
  run.engine.LoadScene("Second");
  run.Frames(2);
  EXPECT_EQ(game::Level(run.engine).audio(), first);
  EXPECT_EQ(run.scene().FindComponents<AudioManager>(true).size(), 1u);
  EXPECT_TRUE(Source("nature").IsPlaying());  // ambience carries on through the load
  run.engine.LoadScene("Empty");
  run.Frames(1);
  EXPECT_EQ(game::Level(run.engine).audio(), first);
}

TEST_F(AudioFixture, MusicStartsHalfASecondLateAndSilencesTheOldMusicAtOnce) {
  am().PlayMusic("music_a_1");
  Seconds(0.6f);
  ASSERT_TRUE(Source("music_a_1").IsPlaying());
  am().Play("nature");
  am().PlayMusic("music_b_1");
  EXPECT_FALSE(Source("music_a_1").IsPlaying());
  EXPECT_TRUE(Source("nature").IsPlaying());  // ambience is a sound, not music
  // 0.4 s and then 0.6 s in total bracket the half-second delay from both sides.
  Seconds(0.4f);
  EXPECT_FALSE(Source("music_b_1").IsPlaying());
  Seconds(0.2f);
  EXPECT_TRUE(Source("music_b_1").IsPlaying());
}

TEST_F(AudioFixture, ASceneLoadWithinTheDelayKeepsTheMusicSilent) {
  am().PlayMusic("music_a_1");
  Seconds(0.6f);
  am().PlayMusic("music_a_2");
  // 0.2 s is still inside the delay, so the second track is pending when the scene changes; the
  // full second afterwards gives it ample time to start if it were going to.
  Seconds(0.2f);
  run.engine.LoadScene("Empty");
  Seconds(1.0f);
  EXPECT_FALSE(Source("music_a_1").IsPlaying());
  EXPECT_FALSE(Source("music_a_2").IsPlaying());
}

TEST_F(AudioFixture, PitchStaysAtTheLastValueAnyOperationGaveIt) {
  am().PlayMusic("music_a_3", 0.5f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(Source("music_a_3").pitch(), 0.5f);
  // No pitch is passed here, and the 0.5 from the call before must still hold.
  am().PlayMusic("music_a_3");
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(Source("music_a_3").pitch(), 0.5f);
  EXPECT_TRUE(Source("music_a_3").IsPlaying());

  am().PlaySFX("jump", 0.9f, 1.1f);
  float p = Source("jump").pitch();
  EXPECT_GE(p, 0.9f);
  EXPECT_LE(p, 1.1f);
  am().Play("jump");
  EXPECT_FLOAT_EQ(Source("jump").pitch(), p);
  std::set<float> pitches;
  for (int i = 0; i < 20; ++i) {
    // Without a range the pitch must fall within 0.5 to 1.5. More than 10 distinct values in 20
    // calls rules out a fixed pitch.
    am().PlaySFX("apple");
    float q = Source("apple").pitch();
    EXPECT_GE(q, 0.5f);
    EXPECT_LE(q, 1.5f);
    pitches.insert(q);
  }
  EXPECT_GT(pitches.size(), 10u);
}

TEST_F(AudioFixture, VolumeOperationsReplaceTheVolumesOfOneTypeOnly) {
  // One music entry stands for all of them: the loop below expects this same volume on each music
  // source.
  float musicBefore = Source("main_menu").volume();
  am().ChangeVolumeSounds(0);
  for (auto& a : am().audios)
    EXPECT_FLOAT_EQ(a.source->volume(), a.type == AudioType::Sound ? 0.0f : musicBefore) << a.name;
  am().ChangeVolumeMusics(0.3f);
  EXPECT_FLOAT_EQ(Source("music_b_2").volume(), 0.3f);
  EXPECT_FLOAT_EQ(Source("night").volume(), 0.0f);
}

TEST_F(AudioFixture, UnknownNamesAreLoggedAndTheFirstOfTwoEqualNamesWins) {
  am().Play("whistle");
  am().PlaySFX("whistle");
  EXPECT_EQ(Log::Count("whistle sesi çalınamadı!"), 2u);
  am().PlayMusic("whistle");
  EXPECT_EQ(Log::Count("whistle sesi çalınamadı!"), 2u);  // looked up when the delayed start runs
  Seconds(0.6f);
  EXPECT_EQ(Log::Count("whistle sesi çalınamadı!"), 3u);
  am().StopPlaying("whistle");
  EXPECT_TRUE(Log::Contains("Sound: whistle not found!", platform::LogLevel::Warning));

  // With the run's manager gone, a new one with two "beep" entries takes its place: only the first
  // entry is ever played.
  run.scene().Destroy(am().object());
  run.Frames(1);
  ASSERT_FALSE(game::Level(run.engine).HasAudio());
  auto& holder = run.scene().CreateObject("Twin");
  // The object is switched off while its entries are filled in, so the manager first becomes
  // active with both "beep" entries in place.
  holder.SetActive(false);
  auto& twin = holder.AddComponent<AudioManager>();
  twin.audios = {{"beep", {"audio/button.wav"}, AudioType::Sound, false, 1, 1, {}},
                 {"beep", {"audio/apple.wav"}, AudioType::Sound, false, 1, 1, {}}};
  holder.SetActive(true);
  twin.Play("beep");
  EXPECT_TRUE(twin.audios[0].source->IsPlaying());
  EXPECT_FALSE(twin.audios[1].source->IsPlaying());
  twin.StopPlaying("beep");
  EXPECT_FALSE(twin.audios[0].source->IsPlaying());
}
