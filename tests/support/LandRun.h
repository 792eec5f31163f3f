#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

// What a land played through the headless runner leaves: its dump and the stored preferences.
struct LandRun {
  nlohmann::json dump;
  nlohmann::json prefs;
};

// Plays `scene` for `seconds` with an input script, from a data folder of its own whose store holds
// `values` (hearts, language and verdicts, as a returning player's would); `options` go to the
// runner as they are. A failed run is a test failure; its dump is then discarded JSON.
inline LandRun RunLand(const std::string& scene, const std::filesystem::path& input, double seconds,
                       const nlohmann::json& values, const std::string& tag,
                       const std::string& options = "") {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("twofold-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "preferences.json")
      << nlohmann::json{{"values", values}, {"version", 1}}.dump();
  const fs::path dump = dir / "dump.json";
  const std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --scene \"" + scene +
                          "\" --seconds " + std::to_string(seconds) + options +
                          " --language en --data-dir \"" + (dir / "data").string() + "\" --input \"" +
                          input.string() + "\" --dump \"" + dump.string() + "\"";
  LandRun r;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dump);
  r.dump = nlohmann::json::parse(in, nullptr, false);
  std::ifstream pin(dir / "data" / "preferences.json");
  r.prefs = nlohmann::json::parse(pin, nullptr, false);
  fs::remove_all(dir);
  return r;
}

// The level's GameManager fields in a dump, or null.
inline const nlohmann::json* GameManagerOf(const nlohmann::json& dump) {
  for (const nlohmann::json& o : dump["objects"])
    if (o.value("name", "") == "Level")
      for (const nlohmann::json& c : o["components"])
        if (c.value("type", "") == "GameManager") return &c["fields"];
  return nullptr;
}

// A minute of random presses of `keys`, written to a script file of its own (the caller removes it);
// one seed, one script.
inline std::filesystem::path RandomKeyScript(unsigned seed, const std::vector<const char*>& keys,
                                             const std::string& tag) {
  std::mt19937 rng(seed);
  nlohmann::json events = nlohmann::json::array();
  for (double t = 0.2; t < 60; t += 0.05 + (rng() % 30) / 100.0) {
    const char* key = keys[rng() % keys.size()];
    const double hold = 0.05 + (rng() % 120) / 100.0;
    events.push_back({{"t", t}, {"key", key}, {"down", true}});
    events.push_back({{"t", t + hold}, {"key", key}, {"down", false}});
  }
  std::sort(events.begin(), events.end(),
            [](const nlohmann::json& a, const nlohmann::json& b) { return a["t"] < b["t"]; });
  const std::filesystem::path p =
      std::filesystem::temp_directory_path() /
      ("twofold-" + tag + "-" + std::to_string(seed) + "-" + std::to_string(::getpid()) + ".json");
  std::ofstream(p) << events.dump();
  return p;
}

// A minute of random presses of `keys` in `scene` from a store holding `values`: the scene is the one
// loaded first, and nothing worse than a message is logged.
inline void ExpectAMinuteOfRandomKeysToLogOnlyMessages(const std::string& scene, unsigned seed,
                                                       const std::vector<const char*>& keys,
                                                       const nlohmann::json& values, const std::string& tag) {
  const std::filesystem::path input = RandomKeyScript(seed, keys, tag);
  const LandRun r = RunLand(scene, input, 60, values, tag);
  std::filesystem::remove(input);
  ASSERT_TRUE(r.dump.is_object()) << scene;
  ASSERT_FALSE(r.dump["sceneLoads"].empty());
  EXPECT_EQ(r.dump["sceneLoads"][0], scene);
  for (const nlohmann::json& l : r.dump["log"])
    EXPECT_EQ(l["level"], "message") << scene << ": " << l["text"];
}

}  // namespace testsupport
