// Two copies of the game on one data folder, each a process of its own: a change is either kept or
// refused by a copy that was told at start it saves nothing; never silently undone by the other.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/prefs/Preferences.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::Preferences;

namespace {

enum class Act { kNothing, kSlider, kLandEnd };
constexpr int kSaved = 0, kRefused = 20, kFailed = 1;

void LandEnd(Preferences& p) {  // what finishing the first land writes
  p.SetInt("Heart", 7);
  p.SetInt("Apple", 3);
  p.SetInt("Level01", 1);
  p.SetString("SavedLevel", "Level 2 Good");
  p.Save();
}

// One copy in a child process, stepped by the parent: each byte read starts the next step (open the
// store, act, close), each byte written says the step is done.
struct Copy {
  pid_t pid = -1;
  int go = -1, done = -1;
  Copy(const std::string& file, Act act, const char* slider, float volume) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) std::abort();
    pid = ::fork();
    if (pid == 0) {
      ::close(down[1]);
      ::close(up[0]);
      Log::SetConsole(false);
      char byte = 0;
      auto step = [&] {
        if (::read(down[0], &byte, 1) != 1) ::_exit(kFailed);
      };
      auto report = [&] {
        if (::write(up[1], "d", 1) != 1) ::_exit(kFailed);
      };
      int code = kSaved;
      {
        step();
        Preferences p(file);
        report();
        step();
        if (act == Act::kLandEnd) LandEnd(p);
        if (act == Act::kSlider) {
          p.SetFloat(slider, volume);
          p.SaveInBackground();  // as a slider writes while it is dragged
        }
        const bool saved = p.Save();
        if (p.readOnly())
          code = (!saved || act == Act::kNothing) &&
                         p.readOnlyReason() == Preferences::ReadOnly::kAnotherCopy &&
                         Log::Contains("Another copy of the game is using the data folder",
                                       platform::LogLevel::Error) &&
                         !p.NoticeForPlayer().empty()
                     ? kRefused
                     : kFailed;
        else if (!saved || Log::Contains("cannot be written"))
          code = kFailed;
        report();
        step();
      }
      if (Log::Contains("cannot be written")) code = kFailed;  // the last write, as the copy closes
      ::_exit(code);
    }
    ::close(down[0]);
    ::close(up[1]);
    go = down[1];
    done = up[0];
  }
  void Start() const { EXPECT_EQ(::write(go, "g", 1), 1); }
  void Wait() const {
    char byte = 0;
    EXPECT_EQ(::read(done, &byte, 1), 1);
  }
  void Step() const {
    Start();
    Wait();
  }
  int Exit() {
    ::close(go);
    ::close(done);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

}  // namespace

TEST(TwoCopies, EveryChangeIsKeptOrRefusedByTheCopyThatWasToldItSavesNothing) {
  enum class Order { kTogether, kIdleFirst };
  struct Row {
    const char* what;
    Act first, second;
    Order order;
  };
  // "first" and "second" name the copies, not who wins: together, either may take the folder.
  const Row rows[] = {
      {"slider against slider", Act::kSlider, Act::kSlider, Order::kTogether},
      {"land end while the other sits in the menu", Act::kLandEnd, Act::kNothing, Order::kTogether},
      {"menu idle, then a slider after the other finished a land", Act::kSlider, Act::kLandEnd,
       Order::kIdleFirst},
  };
  const fs::path dir = fs::temp_directory_path() / ("twofold-copies-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string file = (dir / Preferences::kFileName).string();
  constexpr int kRounds = 10;
  for (const Row& row : rows) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(std::string(row.what) + ", round " + std::to_string(round));
      fs::remove_all(dir);
      fs::create_directories(dir);
      {
        Preferences seed(file);
        seed.SetInt("Heart", 10);
        seed.SetFloat("music_volume", 0.5f);
        seed.SetFloat("sound_volume", 1.0f);
      }
      const float music = 0.01f * static_cast<float>(round + 1),
                  sound = 0.02f * static_cast<float>(round + 1);
      Copy a(file, row.first, "music_volume", music);
      Copy b(file, row.second, "sound_volume", sound);
      if (row.order == Order::kTogether) {
        a.Start(), b.Start(), a.Wait(), b.Wait();  // both open
        a.Start(), b.Start(), a.Wait(), b.Wait();  // both act
        a.Start(), b.Start();                      // both close
      } else {
        a.Step();             // opens and sits in the menu
        b.Step(), b.Step();   // opens, finishes the land
        b.Start();            // and quits
        a.Step(), a.Start();  // the slider, then quit
      }
      const int codes[] = {a.Exit(), b.Exit()};
      ASSERT_NE(codes[0], kFailed);
      ASSERT_NE(codes[1], kFailed);
      // Never both refused, and a refusal only ever for the copy that did not have the folder.
      ASSERT_FALSE(codes[0] == kRefused && codes[1] == kRefused);
      if (row.order == Order::kIdleFirst) {
        EXPECT_EQ(codes[0], kSaved);
        EXPECT_EQ(codes[1], kRefused);
      }
      Preferences stored(file);
      const Act acts[] = {row.first, row.second};
      const char* sliders[] = {"music_volume", "sound_volume"};
      const float volumes[] = {music, sound}, before[] = {0.5f, 1.0f};
      bool landKept = false, landRefused = false;
      for (int c = 0; c < 2; ++c) {
        const bool saved = codes[c] == kSaved;
        if (acts[c] == Act::kSlider)
          EXPECT_FLOAT_EQ(stored.GetFloat(sliders[c]), saved ? volumes[c] : before[c]) << sliders[c];
        if (acts[c] == Act::kLandEnd) (saved ? landKept : landRefused) = true;
      }
      if (landKept) {
        EXPECT_EQ(stored.GetInt("Heart"), 7);
        EXPECT_EQ(stored.GetInt("Apple"), 3);
        EXPECT_EQ(stored.GetInt("Level01"), 1);
        EXPECT_EQ(stored.GetString("SavedLevel"), "Level 2 Good");
      }
      if (landRefused) {
        EXPECT_EQ(stored.GetInt("Heart"), 10);
        EXPECT_FALSE(stored.HasKey("SavedLevel"));
      }
      // Every write had a temporary of its own and left none behind.
      for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string(), Preferences::kFileName);
    }
  }
  fs::remove_all(dir);
}
