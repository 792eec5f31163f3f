// Kills a process that saves the preferences store over and over, at random moments, many times;
// after each kill the store must read as one complete generation (never damaged, never older than
// before), and the game must boot on it. Not part of CI: it takes minutes.
//
//   build/test/tests/crash/kill_store [--rounds 1000] [--seed 1] [--boot-every 100]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::Preferences;

namespace {

std::string Text(int gen) {
  return std::string(static_cast<size_t>(gen % 300), 'x') + std::to_string(gen);
}

[[noreturn]] void SaveForever(const std::string& file, int readyFd) {
  Log::SetConsole(false);
  Preferences p(file);
  for (int gen = p.GetInt("a") + 1;; ++gen) {
    p.SetInt("a", gen);
    p.SetString("text", Text(gen));
    p.SetFloat("f", static_cast<float>(gen) * 0.5f);
    p.SetInt("b", gen);
    // Both ways the game saves: on the spot, and by the writer thread.
    if (gen % 2) {
      p.Save();
    } else {
      p.SaveInBackground();
      p.WaitForBackgroundSave();
    }
    if (readyFd >= 0) {
      [[maybe_unused]] ssize_t n = ::write(readyFd, "w", 1);
      ::close(readyFd);
      readyFd = -1;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 1000, bootEvery = 100;
  unsigned seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--rounds")
      rounds = std::atoi(argv[i + 1]);
    else if (a == "--seed")
      seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
    else if (a == "--boot-every")
      bootEvery = std::atoi(argv[i + 1]);
  }
  const fs::path dir = fs::temp_directory_path() / ("twofold-kill-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / Preferences::kFileName).string();
  Log::SetConsole(false);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  int damaged = 0, torn = 0, older = 0, midWrite = 0, advanced = 0, boots = 0, badBoots = 0, lastSeen = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    int ready[2];
    if (::pipe(ready) != 0) return 2;
    pid_t child = ::fork();
    if (child < 0) return 2;
    if (child == 0) {
      ::close(ready[0]);
      SaveForever(file, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    if (::read(ready[0], &byte, 1) != 1) return 2;
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (fs::exists(file + ".tmp")) ++midWrite;  // the kill landed between creating and renaming

    // The next start of the game reads the store.
    Log::ClearLines();
    Preferences p(file);
    const int a = p.GetInt("a");
    if (Log::Contains("is unusable") || Log::Contains("cannot be read")) ++damaged;
    if (p.GetInt("b") != a || p.GetFloat("f") != static_cast<float>(a) * 0.5f ||
        (a > 0 && p.GetString("text") != Text(a)))
      ++torn;
    if (a < lastSeen) ++older;
    if (a != lastSeen) ++advanced;
    lastSeen = a;

    if (bootEvery > 0 && (round + 1) % bootEvery == 0) {
      // The whole game on that store: it must start, play a few frames and leave it readable.
      ++boots;
      const std::string log = (dir / "boot.log").string();
      const std::string cmd = std::string("\"") + TWOFOLD_BINARY +
                              "\" --headless --quiet --frames 30 --data-dir \"" + dir.string() +
                              "\" --log \"" + log + "\"";
      int s = std::system(cmd.c_str());
      bool ok = WIFEXITED(s) && WEXITSTATUS(s) == 0;
      if (FILE* f = std::fopen(log.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, f))
          if (std::string(line).find("Preferences") != std::string::npos &&
              std::string(line).find("[error]") != std::string::npos)
            ok = false;
        std::fclose(f);
      }
      if (!ok) ++badBoots;
      Preferences after(file);
      if (after.GetInt("a") != a) ++badBoots;  // booting must not lose or rewrite the generation
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%d kills in %.0f s: %d left a temporary file (killed mid-write), the stored generation advanced "
      "%d times to %d\n",
      rounds, seconds, midWrite, advanced, lastSeen);
  std::printf(
      "damaged stores: %d, torn (mixed generations): %d, older than before: %d, game boots: %d, failed: %d\n",
      damaged, torn, older, boots, badBoots);
  fs::remove_all(dir);
  return damaged || torn || older || badBoots ? 1 : 0;
}
