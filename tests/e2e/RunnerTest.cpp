/*
 * Runs the built game as a child process and judges it from outside: by exit status, by the JSON
 * dump, log, picture and stored preferences it leaves, and by its messages. Option parsing, seed
 * choice and frame statistics are called directly in the test process, where return values and
 * error texts can be read. Paths come from one temporary folder per test process, so a test that
 * needs a fresh file or folder removes the old one first. The signal and display tests start the
 * game with fork and exec, since they need its process id; they wait for a file that shows the run
 * is under way, disturb it, then reap it and read what was saved.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/FrameStats.h"

#include "app/Runner.h"

using json = nlohmann::json;

namespace {

// Runs the game binary headless and returns its exit status.
int RunGame(const std::string& args) {
  // The arguments go through the shell as they stand, so a caller must quote scene names and any
  // path that may hold spaces.
  std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet " + args;
  int status = std::system(cmd.c_str());
  // The value from system() is a wait status, not the exit code. A game that dies from a signal
  // comes back as -1, which matches none of the statuses the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id in the folder name keeps test processes running side by side apart. The folder is
// created but the file is not, and the same name gives the same path each time, so leftovers from
// an earlier test in this process are still there.
std::filesystem::path TempFile(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("twofold-e2e-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

TEST(HeadlessRunner, TimerSampleClonesDestroysAndChangesScene) {
  auto dump = TempFile("timer.json");
  ASSERT_EQ(RunGame("--scene \"Timer Sample\" --seconds 3 --dump " + dump.string()), 0);
  std::ifstream in(dump);
  json d = json::parse(in);
  // The whole list is compared, so a scene loaded twice or an extra load fails as well as a
  // missing one.
  EXPECT_EQ(d["sceneLoads"], json::array({"Timer Sample", "Timer Sample End"}));
  EXPECT_EQ(d["scene"], "Timer Sample End");
  // Starts false so that a dump without the Keeper fails too. The count is read from its first
  // component; more than 170 ticks in 3 simulated seconds is over 56 a second, which leaves a
  // little room for frames lost around the scene change.
  bool keptCounted = false;
  for (const json& o : d["objects"])
    if (o["name"] == "Keeper") keptCounted = o["components"][0]["fields"]["frames"].get<int>() > 170;
  EXPECT_TRUE(keptCounted) << "the kept object ticks through the scene change";
  std::string log;
  for (const json& l : d["log"]) log += l["text"].get<std::string>() + "\n";
  EXPECT_NE(log.find("First spark removed"), std::string::npos) << log;
  EXPECT_NE(log.find("after 5 sparks"), std::string::npos) << log;
  EXPECT_NE(log.find("Arrived in \"Timer Sample End\""), std::string::npos) << log;
}

// Status 2 means the run was refused before it began: a missing value, a number out of range, an
// unknown option or an unknown scene. Failed outputs use 3 instead, so the two can be told apart.
TEST(HeadlessRunner, RejectsBadOptionsAndUnknownScenes) {
  EXPECT_EQ(RunGame("--frames"), 2);
  EXPECT_EQ(RunGame("--frame-time -1"), 2);
  EXPECT_EQ(RunGame("--bogus"), 2);
  EXPECT_EQ(RunGame("--pets -1"), 2);
  EXPECT_EQ(RunGame("--pets 1.5"), 2);
  EXPECT_EQ(RunGame("--scene \"No Such Scene\" --frames 1"), 2);
}

TEST(HeadlessRunner, NumbersOutOfRangeAreRefusedWithTheRange) {
  // The cases cover values too large, too small, fractional, negative and malformed. A seed of -1
  // has to be refused by its sign, because common unsigned parsing would wrap it to
  // 18446744073709551615, a valid seed. The size 1280x720x checks that trailing text is not
  // ignored.
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--seconds", "1e30"}, "--seconds must be from 0 to 86400 seconds"},
      {{"--seconds", "-1"}, "--seconds must be from 0 to 86400"},
      {{"--frame-time", "1e-30"}, "--frame-time must be from 0.0001 to 1 seconds"},
      {{"--frame-time", "2"}, "--frame-time must be from 0.0001 to 1"},
      {{"--frames", "1e12"}, "--frames must be from 0 to 100000000"},
      {{"--frames", "2.5"}, "whole number"},
      {{"--screenshot-every", "1e30"}, "--screenshot-every must be more than 0 to 86400"},
      {{"--seed", "1e30"}, "--seed takes a whole number from 0 to 18446744073709551615"},
      {{"--seed", "-1"}, "--seed takes a whole number"},
      {{"--seed", "99999999999999999999999"}, "--seed takes a whole number"},
      {{"--window-size", "1280"}, "--window-size takes WIDTHxHEIGHT"},
      {{"--window-size", "1280x720x"}, "--window-size takes WIDTHxHEIGHT"},
      {{"--window-size", "-1280x720"}, "--window-size takes WIDTHxHEIGHT"},
      {{"--window-size", "100000x720"}, "--window-size takes WIDTHxHEIGHT"},
      {{"--window-size", "20x20"}, "--window-size takes WIDTHxHEIGHT"},
  };
  for (const auto& [args, message] : refused) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    // Options and error are new for each case, so a message left by the case before cannot satisfy
    // this one.
    app::RunnerOptions o;
    std::string error;
    EXPECT_FALSE(app::ParseOptions(args, o, error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  // The limits themselves are accepted: 0 seconds, a frame time of 0.0001 and 100000000 frames.
  app::RunnerOptions o;
  std::string error;
  ASSERT_TRUE(app::ParseOptions(
      {"--seed", "18446744073709551615", "--seconds", "0", "--frame-time", "0.0001", "--frames", "100000000"},
      o, error))
      << error;
  // The largest 64-bit seed must survive exactly. Read through a double, which holds 53
  // significant bits, it would round up to 2^64 and no longer fit.
  EXPECT_EQ(app::SeedFor(o), 18446744073709551615ull);
}

// Each windowed launch plays its own random numbers; a headless run replays the fixed default, and
// --seed repeats any run.
TEST(HeadlessRunner, WindowedLaunchesDrawTheirOwnSeed) {
  app::RunnerOptions windowed;
  // Two calls on the same options give two seeds, so a caller that needs to report or reuse a seed
  // must keep the value from one call.
  const unsigned long long a = app::SeedFor(windowed), b = app::SeedFor(windowed);
  EXPECT_NE(a, b);
  app::RunnerOptions headless;
  headless.headless = true;
  EXPECT_EQ(app::SeedFor(headless), app::kHeadlessSeed);
  std::string error;
  // Parsing into the options used above shows that a given seed replaces the drawn one, and that
  // its decimal text reads back to the same number.
  ASSERT_TRUE(app::ParseOptions({"--seed", std::to_string(a)}, windowed, error)) << error;
  EXPECT_EQ(app::SeedFor(windowed), a);
}

// A full disk (/dev/full) or a missing folder: the run fails with a message, and makes no folder.
TEST(HeadlessRunner, OutputsThatCannotBeWrittenFailTheRun) {
  // TempFile makes only the parent folder. The removal ensures that this folder is absent, so its
  // existence later can only come from the game.
  const std::filesystem::path missing = TempFile("no-such-folder");
  std::filesystem::remove_all(missing);
  const std::string errFile = TempFile("stderr.txt").string();
  // The two kinds of case fail at different moments: /dev/full opens normally and refuses the data
  // when it is written, while a path in a missing folder fails at opening. A writer that checks
  // only the opening would miss the first kind.
  const std::pair<std::string, const char*> cases[] = {
      {"--dump /dev/full", "Dump file /dev/full cannot be written"},
      {"--log /dev/full", "log file /dev/full cannot be written"},
      {"--screenshot /dev/full", "Screenshot /dev/full cannot be written"},
      {"--frame-hashes /dev/full", "Frame hash file /dev/full cannot be written"},
      {"--screenshot " + (missing / "a.png").string(), "cannot be written"},
      {"--dump " + (missing / "d.json").string(), "cannot be written"},
      {"--log " + (missing / "sub" / "a.log").string(), "cannot be opened"},
  };
  for (const auto& [option, message] : cases) {
    SCOPED_TRACE(option);
    // RunGame is not used here because the message has to be caught: this command leaves out
    // --quiet and sends standard error to a file, which each case overwrites.
    std::string cmd = std::string("\"") + TWOFOLD_BINARY +
                      "\" --headless --scene \"Timer Sample\" --frames 3 " + option + " 2> " + errFile;
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    std::ifstream in(errFile);
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find(message), std::string::npos) << err;
    // Checked after each case, so the trace names the option that made the folder.
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
}

// The picture and the layout take the asked size: the screenshot's own header says so.
TEST(HeadlessRunner, WindowSizeSetsTheFrameAndTheScreenshot) {
  auto dump = TempFile("size.json"), shot = TempFile("size.png");
  ASSERT_EQ(RunGame("--scene \"Main Menu\" --frames 2 --window-size 2400x1080 --screenshot " + shot.string() +
                    " --dump " + dump.string()),
            0);
  std::ifstream in(dump);
  EXPECT_EQ(json::parse(in)["renderer"]["size"], json::array({2400, 1080}));
  std::ifstream png(shot, std::ios::binary);
  // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
  // so the width is at byte 16 and the height at byte 20. Zero filling makes a missing or short
  // file read as size 0. The bytes are unsigned because a signed one of 128 or more would spread
  // its sign over the higher bits.
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  // Big-endian: the most significant byte comes first. A width of 2400 is stored as 0, 0, 9, 96,
  // and 9 * 256 + 96 = 2400.
  auto be32 = [&](int at) {
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  EXPECT_EQ(be32(16), 2400);
  EXPECT_EQ(be32(20), 1080);
}

TEST(HeadlessRunner, SameSeedSameDump) {
  auto a = TempFile("a.json"), b = TempFile("b.json");
  ASSERT_EQ(RunGame("--scene \"Timer Sample\" --frames 100 --seed 7 --dump " + a.string()), 0);
  ASSERT_EQ(RunGame("--scene \"Timer Sample\" --frames 100 --seed 7 --dump " + b.string()), 0);
  std::ifstream ia(a), ib(b);
  json da = json::parse(ia), db = json::parse(ib);
  // Only the objects are compared, so a difference elsewhere in the dump does not fail the test.
  EXPECT_EQ(da["objects"], db["objects"]);
}

}  // namespace

namespace {

// Nearest rank takes the value at position ceil(p * n) of the sorted list, so each result is a
// measured value. For five values the median is at ceil(2.5) = 3 and p95 at ceil(4.75) = 5.
// Interpolation would give 50.5 as the median of 1 to 100 instead of 50. The shuffled case needs
// sorting, and an empty list gives zeros.
TEST(FrameStats, SummariesAreNearestRankPercentiles) {
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(i);
  std::vector<double> shuffled{5, 1, 4, 2, 3};
  struct Case {
    std::vector<double> values;
    double median, p95, p99, max;
  };
  for (const Case& c : {Case{hundred, 50, 95, 99, 100}, Case{shuffled, 3, 5, 5, 5}, Case{{7}, 7, 7, 7, 7},
                        Case{{}, 0, 0, 0, 0}}) {
    app::FrameStats::Summary s = app::FrameStats::Summarise(c.values);
    EXPECT_EQ(s.median, c.median);
    EXPECT_EQ(s.p95, c.p95);
    EXPECT_EQ(s.p99, c.p99);
    EXPECT_EQ(s.max, c.max);
  }
}

TEST(HeadlessRunner, StatsGiveTheFrameTimeDistributionAndItsSplit) {
  auto file = TempFile("stats.json");
  // A file from an earlier run would hide a run that wrote nothing.
  std::filesystem::remove(file);
  ASSERT_EQ(RunGame("--scene Sandbox --frames 40 --stats " + file.string()), 0);
  std::ifstream in(file);
  json s = json::parse(in);
  EXPECT_EQ(s["frames"], 40);
  EXPECT_EQ(s["unit"], "ms");
  for (const char* part : {"frame", "simulation", "animation", "drawing"}) {
    const json& p = s[part];
    ASSERT_TRUE(p.is_object()) << part;
    EXPECT_LE(p["median"].get<double>(), p["p95"].get<double>()) << part;
    EXPECT_LE(p["p95"].get<double>(), p["p99"].get<double>()) << part;
    EXPECT_LE(p["p99"].get<double>(), p["max"].get<double>()) << part;
  }
  EXPECT_GT(s["drawing"]["median"].get<double>(), 0) << "every frame is drawn when measured";
  EXPECT_GT(s["simulation"]["median"].get<double>(), 0);
  // Drawing is part of the frame, so its longest time cannot exceed the longest frame; the margin
  // of 0.001 ms allows for rounding.
  EXPECT_LE(s["drawing"]["max"].get<double>(), s["frame"]["max"].get<double>() + 1e-3);
  EXPECT_EQ(RunGame("--fps-cap 5 --frames 1"), 2);
  EXPECT_EQ(RunGame("--renderer"), 2);
}

}  // namespace

// A closed terminal, Ctrl+C and a polite kill each end a run with the store written and status 0.
TEST(HeadlessRunner, HangUpInterruptAndTerminateSaveBeforeExiting) {
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(::strsignal(signal));
    const std::filesystem::path data = TempFile("signal-" + std::to_string(signal));
    std::filesystem::remove_all(data);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not fall back into the test code, or two processes would run the remaining
    // tests; if exec fails it leaves at once through _exit. The frame count is the largest the
    // runner accepts, so the run does not end by itself during the test.
    if (child == 0) {
      ::execl(TWOFOLD_BINARY, TWOFOLD_BINARY, "--headless", "--quiet", "--data-dir", data.c_str(), "--frames",
              "100000000", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The language table's working copy is written as the first scene loads: the run is under way,
    // with the first start's choices in its store and none of them on disk yet.
    for (int i = 0; i < 600 && !std::filesystem::exists(data / "data.json"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wait above lasts at most 600 * 50 ms = 30 s. This extra pause lets the first scene
    // finish loading before the signal arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // With no preferences on disk yet, a file found after the exit must have been written because
    // of the signal.
    EXPECT_FALSE(std::filesystem::exists(data / "preferences.json"));
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A signal left to its default action would kill the process, and WIFEXITED would then be
    // false.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(data / "preferences.json");
    // With exceptions off, a missing or half-written file gives a discarded value, which is not an
    // object, so the next assertion fails instead of the parser throwing.
    const json stored = json::parse(in, nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["values"]["config"]["int"], 1);
    std::filesystem::remove_all(data);
  }
}

// A picture that fails to decode is logged and skipped; a sanitized run still exits 0, since nothing
// of the failed decode stays behind in the decoding threads (the library's error message for each
// thread included).
TEST(HeadlessRunner, AFailedPictureLeavesNothingBehind) {
  const std::filesystem::path content = TempFile("damaged-picture");
  std::filesystem::remove_all(content);
  // The shipped content as links, one file of it replaced.
  std::filesystem::create_directories(content);
  // The iterator reports a folder before what it holds, so the parent of each link exists by the
  // time the link is made.
  for (const auto& e : std::filesystem::recursive_directory_iterator(TWOFOLD_CONTENT_DIR)) {
    const auto to = content / std::filesystem::relative(e.path(), TWOFOLD_CONTENT_DIR);
    if (e.is_directory())
      std::filesystem::create_directories(to);
    else
      std::filesystem::create_symlink(e.path(), to);
  }
  // The link must be removed before writing. Opening it for output would follow it and overwrite
  // the shipped picture.
  std::filesystem::remove(content / "sprites/bg/sky.png");
  std::ofstream(content / "sprites/bg/sky.png") << "not a picture";
  const auto log = TempFile("damaged-picture.log"), shot = TempFile("damaged-picture.png");
  EXPECT_EQ(RunGame("--content \"" + content.string() + "\" --frames 3 --screenshot \"" + shot.string() +
                    "\" --log \"" + log.string() + "\" --data-dir \"" +
                    TempFile("damaged-picture-data").string() + "\""),
            0);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("sprites/bg/sky.png cannot be read (not a PNG picture)"), std::string::npos) << text;
  std::filesystem::remove_all(content);
}

// A display of its own for a windowed run (Xvfb, which the setup installs): its number, and the
// server's process to stop.
struct VirtualDisplay {
  // Stays -1 until a server is started, and is set back to -1 once it is stopped.
  pid_t server = -1;
  std::string number;
  VirtualDisplay() {
    // The server picks a free display number itself and writes it, followed by a newline, into
    // this pipe. Its arrival also shows that the server is ready to be used.
    int ready[2];
    if (::pipe(ready) != 0) return;
    server = ::fork();
    if (server == 0) {
      ::close(ready[0]);
      // A descriptor made by pipe() stays open across exec, so the server can be given its number
      // as text.
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x360x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    // Reads up to the newline. If Xvfb cannot start, the child's exit closes the last writing end
    // and read returns 0, leaving the number empty for the tests to assert on. This relies on the
    // parent having closed its own writing end first; otherwise the read would wait forever.
    char c = 0;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
  }
  // Waits until the server is gone, so on return the display no longer exists. Clearing the id
  // makes a second call, such as the destructor's after an explicit stop, do nothing rather than
  // signal an id the system may have given to another process.
  void Stop() {
    if (server <= 0) return;
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    server = -1;
  }
  ~VirtualDisplay() { Stop(); }
  // Starts the game in a window on this display; `leaks` off for a run that cannot end cleanly.
  pid_t StartGame(std::vector<std::string> args, bool leaks = true) const {
    const pid_t game = ::fork();
    // From here on only the child runs, so the environment changes below do not reach the test
    // process or later games.
    if (game != 0) return game;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    if (!leaks) ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // The pointers lead into the strings of args, which stay alive until exec replaces the
    // process. By custom the first entry is the program itself, and execv needs the null at the
    // end.
    std::vector<char*> argv{const_cast<char*>(TWOFOLD_BINARY)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(TWOFOLD_BINARY, argv.data());
    ::_exit(127);
  }
};

// A missing file gives an empty string, so a search in it fails the expectation with no separate
// check.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A windowed run that ends normally exits 0, sanitized too: the libraries' own leaks at exit (the
// desktop bus SDL talks to) are set aside, so the status speaks of the game.
TEST(WindowedGame, AWindowedRunClosesWithStatusZero) {
  VirtualDisplay display;
  ASSERT_FALSE(display.number.empty()) << "Xvfb did not start";
  const std::filesystem::path data = TempFile("windowed");
  std::filesystem::remove_all(data);
  // The log lies beside the data folder, not in it, so it outlives the cleanup at the end.
  const std::string log = (data.parent_path() / "windowed.log").string();
  const pid_t game =
      display.StartGame({"--quiet", "--data-dir", data.string(), "--log", log, "--seconds", "2"});
  int status = 0;
  ASSERT_EQ(::waitpid(game, &status, 0), game);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(ReadText(log).find("Renderer: "), std::string::npos);  // it had a window
  std::filesystem::remove_all(data);
}

// A lost X display ends the game inside the X library; the store is written first.
TEST(WindowedGame, ALostDisplaySavesBeforeTheGameEnds) {
  VirtualDisplay display;
  ASSERT_FALSE(display.number.empty()) << "Xvfb did not start";
  const std::filesystem::path data = TempFile("display-lost");
  std::filesystem::remove_all(data);
  const std::string log = (data.parent_path() / "display-lost.log").string();
  // It ends inside the X library, the engine still standing: what it holds is not a leak.
  const pid_t game = display.StartGame({"--quiet", "--data-dir", data.string(), "--log", log}, false);
  for (int i = 0; i < 600 && !std::filesystem::exists(data / "data.json"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The table's copy appears during loading; the longer pause gives the windowed game time to
  // settle before its display is taken away.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(std::filesystem::exists(data / "preferences.json"));
  display.Stop();
  int status = 0;
  // Only the end of the game is awaited. Its status is not checked, since the X library decides
  // how the process exits; the stored preferences and the log carry the proof.
  ASSERT_EQ(::waitpid(game, &status, 0), game);
  std::ifstream in(data / "preferences.json");
  const json stored = json::parse(in, nullptr, false);
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["values"]["config"]["int"], 1);
  const std::string text = ReadText(log);
  EXPECT_NE(text.find("Renderer: "), std::string::npos) << text;  // it had a window
  EXPECT_NE(text.find("The connection to the display is lost"), std::string::npos) << text;
  std::filesystem::remove_all(data);
}
