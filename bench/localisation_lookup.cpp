// 1000 text lookups with an unchanged data.json of 14 languages: the kept parse against the fair
// floor, the same texts in a plain hash map of the language's keys (a copy of the text returned, as
// a lookup returns it), and against fetching, writing, reading and parsing the whole file on every
// lookup (what nothing kept would cost).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <unordered_map>

#include "Ratios.h"

#include "app/Services.h"
#include "game/dialogue/Language.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/prefs/Preferences.h"

namespace {

// The loops pick kKeys[i % 5], so that modulus has to match the number of entries; 1000 lookups
// then ask for each key 200 times.
const char* kKeys[] = {"tutorial_01", "lvl_06_evil_12", "npc_smiley_03_good_death", "german",
                       "lvl_04_good_02"};

struct BenchEngine {
  // The process id in the name keeps two runs at the same time out of each other's working files.
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("twofold-bench-" + std::to_string(::getpid()));
  std::unique_ptr<platform::Engine> engine;
  BenchEngine() {
    platform::Log::SetConsole(false);
    platform::EngineConfig cfg;
    cfg.contentDir = TWOFOLD_CONTENT_DIR;
    cfg.dataDir = data.string();
    cfg.headless = true;
    engine = std::make_unique<platform::Engine>(cfg);
    app::CreateServices(*engine);
    // BM_Lookup1000_HashMap copies this same language out of the table, so a change here has to be
    // made there too.
    game::Language::SetLanguage("zh-TW");
  }
  ~BenchEngine() {
    // Members are destroyed only after this body, so without the reset the engine would outlive
    // the folder it was given.
    engine.reset();
    std::filesystem::remove_all(data);
  }
};

// What a lookup did with nothing kept between lookups.
std::optional<std::string> LiteralLookup(platform::Engine& engine, const std::string& key) {
  auto& files = engine.Get<platform::Files>();
  const std::string working = files.DataPath("data.json");
  auto packaged = platform::Files::ReadFile(files.packagedDir() + "/data.json");
  // The packaged text replaces the working copy on every call; if it cannot be read, the working
  // copy already on disk is used.
  if (packaged) platform::Files::WriteFileAtomic(working, *packaged);
  auto text = platform::Files::ReadFile(working);
  if (!text) return std::nullopt;
  // The table lives for one call, so all languages are parsed to answer one key; the text is
  // copied into the result before the table goes.
  game::LocalisationTable table;
  std::string error;
  if (!game::Language::Parse(*text, table, error)) return std::nullopt;
  auto lang = table.find(engine.Get<platform::Preferences>().GetString("lang"));
  if (lang == table.end()) return std::nullopt;
  auto it = lang->second.find(key);
  if (it == lang->second.end()) return std::nullopt;
  return it->second;
}

void BM_Lookup1000_Kept(benchmark::State& state) {
  BenchEngine b;
  // This checks that a text is found before timing starts. No return is needed: after
  // SkipWithError the loop below runs zero times.
  if (!game::Language::LoadJson("tutorial_01")) state.SkipWithError("no text");
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(game::Language::LoadJson(kKeys[i % 5]));
  // The rate is lookups per second, and the inversion turns it into seconds per lookup: 10
  // iterations in 0.02 s are 10000 lookups, so 2 microseconds each.
  state.counters["s_per_lookup"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lookup1000_Kept)->Unit(benchmark::kMicrosecond);

void BM_Lookup1000_HashMap(benchmark::State& state) {
  BenchEngine b;
  auto& files = b.engine->Get<platform::Files>();
  auto text = platform::Files::ReadFile(files.packagedDir() + "/data.json");
  game::LocalisationTable table;
  std::string error;
  // The count check matters because table["zh-TW"] would otherwise insert an empty language, and
  // the loop would time nothing but misses.
  if (!text || !game::Language::Parse(*text, table, error) || !table.count("zh-TW")) {
    state.SkipWithError("no text");
    return;
  }
  const std::unordered_map<std::string, std::string> texts(table["zh-TW"].begin(), table["zh-TW"].end());
  auto lookup = [&](const std::string& key) -> std::optional<std::string> {
    auto it = texts.find(key);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  };
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(lookup(kKeys[i % 5]));
}
BENCHMARK(BM_Lookup1000_HashMap)->Unit(benchmark::kMicrosecond);

void BM_Lookup1000_Literal(benchmark::State& state) {
  BenchEngine b;
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(LiteralLookup(*b.engine, kKeys[i % 5]));
  state.counters["s_per_lookup"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The count is fixed because one iteration already does 1000 rounds of writing, reading and
// parsing the file.
BENCHMARK(BM_Lookup1000_Literal)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// These names must equal the registered ones; neither benchmark sets a minimum time or iteration
// count, so they carry no suffix.
int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv, {{"kept lookup over a plain hash map", "BM_Lookup1000_Kept", "BM_Lookup1000_HashMap", 2}});
}
