#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/prefs/Preferences.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::Preferences;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("twofold-prefs-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string File() const { return (path / Preferences::kFileName).string(); }
};

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

TEST(Preferences, ValuesPersistByTypeAndMissingOrMistypedKeysReadAsTheDefault) {
  TempDir dir;
  {
    Preferences p(dir.File());
    p.SetInt("Heart", 7);
    p.SetFloat("music_volume", 0.25f);
    p.SetString("lang", "zh-TW");
    p.SetString("quote", "\"ş\\\n");
    EXPECT_EQ(p.GetInt("music_volume", 3), 3);  // a float is not an int
    EXPECT_EQ(p.GetString("Heart", "none"), "none");
    ASSERT_TRUE(p.Save());
  }
  Preferences p(dir.File());
  EXPECT_EQ(p.GetInt("Heart", 10), 7);
  EXPECT_FLOAT_EQ(p.GetFloat("music_volume", 0.5f), 0.25f);
  EXPECT_EQ(p.GetString("lang"), "zh-TW");
  EXPECT_EQ(p.GetString("quote"), "\"ş\\\n");
  EXPECT_EQ(p.GetInt("missing"), 0);
  EXPECT_EQ(p.GetInt("missing", 10), 10);
  EXPECT_FLOAT_EQ(p.GetFloat("missing", 1.0f), 1.0f);
  EXPECT_EQ(p.GetString("missing"), "");
}

TEST(Preferences, UnsavedChangesAreWrittenWhenTheStoreCloses) {
  TempDir dir;
  { Preferences(dir.File()).SetInt("axe", 1); }
  EXPECT_EQ(Preferences(dir.File()).GetInt("axe"), 1);
}

TEST(Preferences, DeleteAllEmptiesTheFileToo) {
  TempDir dir;
  {
    Preferences p(dir.File());
    p.SetInt("Level01", 1);
    p.SetString("SavedLevel", "Tutorial");
    p.Save();
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("Level01"));
    p.Save();
  }
  Preferences p(dir.File());
  EXPECT_TRUE(p.values().empty());
}

TEST(Preferences, NonFiniteFloatsAreRefusedSoTheFileStaysReadable) {
  TempDir dir;
  {
    Preferences p(dir.File());
    p.SetFloat("sound_volume", 0.75f);
    Log::ClearLines();
    p.SetFloat("sound_volume", std::numeric_limits<float>::quiet_NaN());
    p.SetFloat("music_volume", std::numeric_limits<float>::infinity());
    EXPECT_TRUE(Log::Contains("not a finite number", platform::LogLevel::Error));
  }
  Preferences p(dir.File());
  EXPECT_FLOAT_EQ(p.GetFloat("sound_volume"), 0.75f);
  EXPECT_FALSE(p.HasKey("music_volume"));
}

TEST(Preferences, AnUnusableFileIsMovedAsideAndTheGameStartsWithDefaults) {
  const std::vector<std::string> damaged = {
      "",
      "{\"version\": 1, \"values\": {\"Heart\": {\"int\": 3}",  // cut short
      "\x00\x01garbage",
      "[1, 2, 3]",
      "{\"version\": 2, \"values\": {}}",
      "{\"version\": 1, \"values\": {\"Heart\": {\"int\": \"3\"}}}",
      "{\"version\": 1, \"values\": {\"Heart\": {\"int\": 99999999999}}}",
      "{\"version\": 1, \"values\": {\"Heart\": {\"float\": 1e300}}}",
      "{\"version\": 1, \"values\": {\"Heart\": {\"int\": 1, \"float\": 2}}}",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    TempDir dir;
    WriteText(dir.File(), text);
    Log::ClearLines();
    {
      Preferences p(dir.File());
      EXPECT_TRUE(p.values().empty());
      EXPECT_TRUE(Log::Contains("is unusable", platform::LogLevel::Error));
      EXPECT_FALSE(fs::exists(dir.File()));
      p.SetInt("Heart", 4);
    }
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().starts_with(std::string(Preferences::kFileName) + ".damaged-")) {
        ++aside;
        EXPECT_EQ(*platform::Files::ReadFile(e.path().string()), text);
      }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(Preferences(dir.File()).GetInt("Heart"), 4);
  }
}

// A writer killed at any moment leaves the file holding one complete generation of values.
TEST(Preferences, SurvivesTheWriterBeingKilledAtRandomMoments) {
  TempDir dir;
  const std::string file = dir.File();
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  int lastSeen = 0, changes = 0;
  for (int round = 0; round < 200; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::Log::SetConsole(false);
      Preferences p(file);
      for (int gen = p.GetInt("a") + 1;; ++gen) {
        p.SetInt("a", gen);
        p.SetString("text", std::string(static_cast<size_t>(gen % 300), 'x') + std::to_string(gen));
        p.SetFloat("f", static_cast<float>(gen) * 0.5f);
        p.SetInt("b", gen);
        p.Save();
        if (gen == p.GetInt("b") && ready[1] >= 0) {
          // Told once the first write is done, so the kill lands among writes, not during start-up.
          [[maybe_unused]] ssize_t n = ::write(ready[1], "w", 1);
          ::close(ready[1]);
          ready[1] = -1;
        }
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    Log::ClearLines();
    Preferences p(file);
    ASSERT_FALSE(Log::Contains("is unusable")) << "round " << round;
    int a = p.GetInt("a");
    ASSERT_EQ(p.GetInt("b"), a) << "round " << round;
    ASSERT_FLOAT_EQ(p.GetFloat("f"), static_cast<float>(a) * 0.5f);
    if (a > 0) {
      ASSERT_EQ(p.GetString("text"), std::string(static_cast<size_t>(a % 300), 'x') + std::to_string(a));
    }
    ASSERT_GE(a, lastSeen);  // never older than what an earlier round found
    if (a != lastSeen) ++changes;
    lastSeen = a;
  }
  // The kills must have landed while writing was going on, not only before the first write.
  EXPECT_GT(changes, 50);
  EXPECT_GT(lastSeen, 200);
}
