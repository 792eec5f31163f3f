// Writes of the preferences store on its worker thread: in order with the plain writes, folded while
// one runs, and a failure reported on the main thread and written again later.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::Preferences;

namespace {
fs::path FreshDir() {
  fs::path p = fs::temp_directory_path() / ("twofold-bgsave-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device{}()));
  fs::create_directories(p);
  return p;
}
}  // namespace

TEST(PreferencesBackgroundSave, ADragOfWritesEndsWithTheLastValueOnDiskAndAPlainSaveStaysNewest) {
  fs::path dir = FreshDir();
  const std::string file = (dir / Preferences::kFileName).string();
  {
    Preferences p(file);
    for (int i = 0; i <= 200; ++i) {
      p.SetFloat("music_volume", i / 200.0f);
      p.SaveInBackground();
    }
    EXPECT_FALSE(p.dirty());
    p.WaitForBackgroundSave();
    EXPECT_FLOAT_EQ(Preferences(file).GetFloat("music_volume"), 1.0f);

    // A plain write right behind a background one is never overtaken by it.
    p.SetFloat("music_volume", 0.1f);
    p.SaveInBackground();
    p.SetInt("Heart", 4);
    ASSERT_TRUE(p.Save());
    Preferences read(file);
    EXPECT_FLOAT_EQ(read.GetFloat("music_volume"), 0.1f);
    EXPECT_EQ(read.GetInt("Heart"), 4);

    // The last request before the store closes still lands.
    p.SetInt("Apple", 9);
    p.SaveInBackground();
  }
  EXPECT_EQ(Preferences(file).GetInt("Apple"), 9);
  fs::remove_all(dir);
}

TEST(PreferencesBackgroundSave, AFailedWriteIsLoggedOnTheMainThreadAndWrittenAgainLater) {
  fs::path dir = FreshDir();
  fs::path missing = dir / "gone";
  fs::create_directories(missing);
  const std::string file = (missing / Preferences::kFileName).string();
  Preferences p(file);
  fs::remove_all(missing);  // the folder disappears under the game
  Log::ClearLines();
  p.SetFloat("sound_volume", 0.3f);
  p.SaveInBackground();
  p.WaitForBackgroundSave();
  EXPECT_FALSE(Log::Contains("cannot be written")) << "nothing is logged from the worker";
  p.EndOfFrame();
  EXPECT_TRUE(Log::Contains("cannot be written", platform::LogLevel::Error));
  EXPECT_TRUE(p.dirty());
  fs::create_directories(missing);
  EXPECT_TRUE(p.Save());
  EXPECT_FLOAT_EQ(Preferences(file).GetFloat("sound_volume"), 0.3f);
  fs::remove_all(dir);
}
