// Cold start: a new process of the game, from its start to the main menu's first presented frame
// (and its exit), over a bare SDL program that opens a window and presents one frame. Both run with
// the drivers of the run (SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software ALSOFT_DRIVERS=null here).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Seconds from spawning `argv` to its exit; negative when it failed.
double Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ColdStartToTheMenuVersusABareWindow(benchmark::State& state) {
  const std::string data = "/tmp/twofold-bench-cold-" + std::to_string(::getpid());
  double game = 0, bare = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(data);  // a first start: no preferences yet
    // One frame of the real-time loop in a window: the menu drawn and presented once.
    const double g = Spawn({TWOFOLD_BINARY, "--frames", "1", "--quiet", "--data-dir", data});
    const double b = Spawn({BARE_WINDOW_BINARY});
    if (g < 0 || b < 0) {
      state.SkipWithError("a process failed");
      break;
    }
    game += g;
    bare += b;
  }
  std::filesystem::remove_all(data);
  state.counters["game_ms"] = 1000 * game / state.iterations();
  state.counters["bare_ms"] = 1000 * bare / state.iterations();
  state.counters["ratio"] = game / bare;
}
BENCHMARK(BM_ColdStartToTheMenuVersusABareWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
