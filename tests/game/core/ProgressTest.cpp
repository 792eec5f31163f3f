/*
 * Runs the game's saved progress through a real engine whose store lives in a temporary directory
 * of its own. Tests write through Progress and read the Preferences store, or plant raw values in
 * the store and read them through Progress, so both the key names and the reading rules are
 * pinned. A second call to Start stands for quitting and launching again: the engine is replaced
 * while the directory stays. References taken from progress() or store() die with the old engine,
 * so they are fetched anew after every Start.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <random>

#include "game/core/Progress.h"
#include "game/core/SaveLevel.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
using game::Progress;
using platform::Log;
using json = nlohmann::json;

namespace {

struct SaveFixture : testing::Test {
  // The process id and a random number keep test processes running side by side, and tests within
  // one process, out of each other's files.
  fs::path data = fs::temp_directory_path() / ("twofold-save-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(std::random_device{}()));
  std::unique_ptr<testsupport::TestEngine> run;
  void Start() {
    auto cfg = testsupport::TestConfig();
    cfg.dataDir = data.string();
    // make_unique builds the new engine before the assignment drops the old one, so without this
    // reset two engines would overlap on one directory.
    run.reset();  // one engine at a time; closing it writes its store
    run = std::make_unique<testsupport::TestEngine>(cfg);
    // Scenes belong to the engine, so they are registered again at each start. These two names are
    // the ones LoadLevel can accept in the tests.
    run->engine.scenes().AddInline("Tutorial", {{"objects", json::array()}});
    run->engine.scenes().AddInline(
        "Level 2 Good", {{"objects", {{{"name", "Saver"}, {"components", {{{"type", "SaveLevel"}}}}}}}});
  }
  platform::Preferences& store() { return run->engine.Get<platform::Preferences>(); }
  Progress& progress() { return run->engine.Get<Progress>(); }
  void SetUp() override { Start(); }
  void TearDown() override {
    // The engine goes first because closing it writes into the directory; removed earlier, the
    // directory would still be in use.
    run.reset();
    fs::remove_all(data);
  }
};

}  // namespace

TEST_F(SaveFixture, AFreshInstallReadsTheDefaults) {
  EXPECT_EQ(progress().GetHeart(), 10);
  EXPECT_EQ(progress().GetApple(), 0);
  EXPECT_EQ(progress().GetSum(), 0);
  EXPECT_EQ(progress().LoadLevel(), "Error");
  EXPECT_EQ(progress().GetThrowSpeed(), 1);
  EXPECT_FLOAT_EQ(progress().ThrowMultiplier(), 1.0f);
  EXPECT_EQ(progress().GetGraphics(), 0);
  EXPECT_FLOAT_EQ(progress().GetMusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(progress().GetSoundVolume(), 1.0f);
  EXPECT_TRUE(store().values().empty());  // reading wrote nothing
}

TEST_F(SaveFixture, SettingsAndProgressUseTheirKeysAndSurviveARestart) {
  progress().SaveHeartAndApple(7, 3);
  progress().SaveGraphics(1);
  progress().SaveThrowSpeed(2);
  progress().SaveLanguage(5);
  // Written to disk at once, before any quit.
  platform::Preferences onDisk((data / platform::Preferences::kFileName).string());
  EXPECT_EQ(onDisk.GetInt("Heart"), 7);
  EXPECT_EQ(onDisk.GetInt("Apple"), 3);
  Start();
  EXPECT_EQ(store().GetInt("Heart"), 7);
  EXPECT_EQ(store().GetInt("Graphics"), 1);
  EXPECT_EQ(store().GetInt("ThrowSpeed"), 2);
  EXPECT_EQ(store().GetInt("Language"), 5);
  // Throw speeds 0, 1 and 2 give multipliers 0.5, 1.0 and 1.5; the middle one is the default.
  EXPECT_FLOAT_EQ(progress().ThrowMultiplier(), 1.5f);
  progress().SaveThrowSpeed(0);
  EXPECT_FLOAT_EQ(progress().ThrowMultiplier(), 0.5f);
}

TEST_F(SaveFixture, ChangeLevelValueOutsideOneToFiveLogsAndChangesNothing) {
  progress().ChangeLevelValue(2, 1);
  // Plain auto makes a copy even if values() returns a reference, so the later comparison is
  // against the old contents.
  auto before = store().values();
  for (int number : {0, 6, -1, 100}) {
    // Cleared for each number, so that every bad number has to log its own error.
    Log::ClearLines();
    progress().ChangeLevelValue(number, 1);
    EXPECT_TRUE(Log::Contains("Error happened at save system.", platform::LogLevel::Error)) << number;
  }
  EXPECT_EQ(store().values(), before);
}

TEST_F(SaveFixture, GetSumCountsEachLevelOnce) {
  progress().ChangeLevelValue(1, 1);
  progress().ChangeLevelValue(2, 1);
  EXPECT_EQ(progress().GetSum(), 2);
  progress().ChangeLevelValue(3, 1);
  progress().ChangeLevelValue(3, 1);
  EXPECT_EQ(store().GetInt("Level03"), 1);
  EXPECT_EQ(progress().GetSum(), 3);
  progress().ChangeLevelValue(5, 1);
  // A value of 0 takes a level out of the sum again: 3 levels, plus level 5, minus level 1, is
  // still 3.
  progress().ChangeLevelValue(1, 0);
  EXPECT_EQ(progress().GetSum(), 3);
  EXPECT_TRUE(store().HasKey("Level05"));
  EXPECT_FALSE(store().HasKey("Level04"));
}

TEST_F(SaveFixture, PetCountLivesInMemoryOnly) {
  EXPECT_EQ(progress().PetCount, 0);
  progress().PetCount += 2;
  // The count stays at 2 through the reset and the increment makes it 3; only the new engine
  // brings it back to 0.
  progress().ResetEverything();  // a new game clears the store, not the count
  ++progress().PetCount;
  EXPECT_EQ(progress().PetCount, 3);
  Start();
  EXPECT_EQ(progress().PetCount, 0) << "a new run starts with none";
  EXPECT_TRUE(store().values().empty());
}

TEST_F(SaveFixture, TheSavedLevelMustNameASceneOfTheGame) {
  progress().SaveLevel("Tutorial");
  EXPECT_EQ(progress().LoadLevel(), "Tutorial");
  progress().SaveLevel("");
  EXPECT_EQ(progress().LoadLevel(), "Error");
  // A tampered file must not steer what gets loaded.
  for (const char* bad : {"../../etc/passwd", "tutorial", "Level 9 Good"}) {
    // Written straight into the store, past SaveLevel, so the check has to happen on loading. The
    // match is exact: "tutorial" differs from a registered scene only in case and is refused.
    store().SetString("SavedLevel", bad);
    EXPECT_EQ(progress().LoadLevel(), "Error") << bad;
  }
}

TEST_F(SaveFixture, TheSaveLevelComponentRecordsItsSceneOnItsFirstFrame) {
  ASSERT_TRUE(run->engine.LoadSceneNow("Level 2 Good"));
  EXPECT_EQ(progress().LoadLevel(), "Error");  // creation alone does not save
  run->Frames(1);
  EXPECT_EQ(progress().LoadLevel(), "Level 2 Good");
  Start();
  EXPECT_EQ(progress().LoadLevel(), "Level 2 Good");
}

// What the store holds is outside input: every value read comes back within its range, and the
// count read at the integer limit leaves room for the next heart without overflowing.
TEST_F(SaveFixture, StoredValuesAreClampedToTheirRangeWithOneWarningEach) {
  // One raw value to plant under a key, the getter that reads it and the result it must give.
  // Returning double lets the int and float getters share one table.
  struct Case {
    const char* key;
    double stored;  // a float for the volumes, an int for the rest
    std::function<double(Progress&)> read;
    double expected;
  };
  const Case cases[] = {
      {"Heart", INT_MAX, [](Progress& p) { return p.GetHeart(); }, Progress::kMaxHearts},
      {"Heart", -3, [](Progress& p) { return p.GetHeart(); }, 0},
      {"Heart", 12, [](Progress& p) { return p.GetHeart(); }, 12},
      {"Apple", INT_MAX, [](Progress& p) { return p.GetApple(); }, 9},
      {"Apple", -1, [](Progress& p) { return p.GetApple(); }, 0},
      {"ThrowSpeed", 7, [](Progress& p) { return p.GetThrowSpeed(); }, 2},
      {"music_volume", -5.0f, [](Progress& p) { return p.GetMusicVolume(); }, 0},
      {"sound_volume", 3.5f, [](Progress& p) { return p.GetSoundVolume(); }, 1},
      {"music_volume", 0.25f, [](Progress& p) { return p.GetMusicVolume(); }, 0.25},
      {"Level03", INT_MAX, [](Progress& p) { return p.GetSum(); }, 1},
      {"Level04", -7, [](Progress& p) { return p.GetSum(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.key, c.stored));
    // A new engine for each row, so nothing an earlier row with the same key left in memory can
    // change the warning count.
    Start();
    // The key's ending picks the stored type, because the volumes are read as floats and the other
    // values as ints.
    if (std::string(c.key).ends_with("_volume"))
      store().SetFloat(c.key, static_cast<float>(c.stored));
    else
      store().SetInt(c.key, static_cast<int>(c.stored));
    Log::ClearLines();
    // Read twice on purpose: the second read must give the same value without adding a second
    // warning.
    EXPECT_DOUBLE_EQ(c.read(progress()), c.expected);
    EXPECT_DOUBLE_EQ(c.read(progress()), c.expected);
    // Level keys are read through GetSum and allow only 0 and 1. For the others, a value that
    // comes back changed was out of range: hearts of -3 read as 0 and warn once, 12 reads as 12
    // and stays quiet.
    const bool outside = c.key[0] == 'L' ? c.stored != 0 && c.stored != 1 : c.stored != c.expected;
    EXPECT_EQ(Log::Count("Stored \"" + std::string(c.key) + "\" is"), outside ? 1u : 0u);
    // A leftover Level03 would be added to the sum in the Level04 row, giving 1 where 0 is
    // expected.
    store().DeleteAll();
  }
  // The counter read at the limit gains a heart and saves a sane count.
  Start();
  store().SetInt("Heart", INT_MAX);
  int heart = progress().GetHeart() + 1;
  progress().SaveHeartAndApple(heart, 0);
  // Saving does not clamp, so the extra heart reaches the store; the next read brings it back to
  // the limit.
  EXPECT_EQ(store().GetInt("Heart"), Progress::kMaxHearts + 1);
  EXPECT_EQ(progress().GetHeart(), Progress::kMaxHearts);
}
