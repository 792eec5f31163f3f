// Cold start to the first frame on screen: the game (main menu, in a window) against a bare SDL
// program that opens the same window the same way (SDL's software renderer presenting without
// OpenGL, as the game does where there is no graphics device, so neither pays for an OpenGL probe)
// and presents one frame, each a fresh process, timed on the monotonic clock from just before the
// process starts to the moment its first frame was presented. Needs a display (run under xvfb-run).
// The ratio of the medians is reported.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string self;

// Runs `cmd` and returns its standard output.
std::string Capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<double> bare, game;

void BM_ColdStartBareSdl(benchmark::State& state) {
  for (auto _ : state) {
    const double start = Now();
    const std::string out = Capture("\"" + self + "\" --bare-window");
    const double shown = std::atof(out.c_str());
    if (shown <= 0) state.SkipWithError("the bare program showed no frame (is there a display?)");
    bare.push_back(shown - start);
    state.SetIterationTime(shown - start);
  }
}
BENCHMARK(BM_ColdStartBareSdl)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_ColdStartGame(benchmark::State& state) {
  const auto stats =
      std::filesystem::temp_directory_path() / ("twofold-cold-start-" + std::to_string(getpid()) + ".json");
  const auto data =
      std::filesystem::temp_directory_path() / ("twofold-cold-start-data-" + std::to_string(getpid()));
  for (auto _ : state) {
    std::filesystem::remove(stats);
    const double start = Now();
    const std::string cmd = "\"" TWOFOLD_BINARY "\" --quiet --frames 1 --data-dir \"" + data.string() +
                            "\" --stats \"" + stats.string() + "\"";
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("the game did not run");
    std::ifstream in(stats);
    nlohmann::json s = nlohmann::json::parse(in, nullptr, false);
    const double shown =
        s.is_object() && s.contains("firstFrameShownAt") ? s["firstFrameShownAt"].get<double>() : 0;
    if (shown <= 0) state.SkipWithError("the game showed no frame");
    game.push_back(shown - start);
    state.SetIterationTime(shown - start);
  }
  std::filesystem::remove_all(data);
  state.counters["ratio_to_bare_sdl"] = Median(game) / std::max(Median(bare), 1e-9);
  std::printf("first frame: game %.1f ms, bare SDL %.1f ms (medians): ratio %.2f\n", Median(game) * 1e3,
              Median(bare) * 1e3, Median(game) / std::max(Median(bare), 1e-9));
}
BENCHMARK(BM_ColdStartGame)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// The bare program: the game's window and renderer, made as the game makes them, one frame presented.
int BareWindow() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 153, 212, 240, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  std::printf("%.6f\n", Now());
  std::fflush(stdout);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--bare-window") return BareWindow();
  self = std::filesystem::canonical("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
