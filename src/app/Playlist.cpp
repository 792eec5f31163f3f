/*
 * Plays a list of scenes within one engine run and records how each step ended. Load checks the
 * list and must succeed before Begin, which hooks scene loading and starts the first step. After
 * that a change of scene is handled in two halves: the hook calls End before the new scene is
 * made, and AfterFrame, once the frame is done, starts the next step or ends the run. Both halves
 * share current_, over_ and the last row of summary_.
 */
#include "app/Playlist.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/core/Progress.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/serialization/Dump.h"

namespace app {

using nlohmann::json;
using platform::Log;
namespace fs = std::filesystem;

json RunDump(platform::Engine& engine) {
  json out = platform::DumpEngine(engine);
  if (auto* prefs = engine.Service<platform::Preferences>()) {
    // Text that does not parse gives a discarded value, which is not an object, so the dump then
    // simply has no preferences from here.
    const json stored = json::parse(platform::Preferences::Serialize(prefs->values()), nullptr, false);
    if (stored.is_object() && stored.contains("values")) out["preferences"] = stored["values"];
  }
  out["game"] = {{"petCount", engine.Get<game::Progress>().PetCount}};
  return out;
}

namespace {

bool ReadJson(const fs::path& path, json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + " cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  out = json::parse(ss.str(), nullptr, false);
  if (out.is_discarded()) {
    error = path.string() + " is not JSON";
    return false;
  }
  return true;
}

}  // namespace

// Steps are added as they pass, so after a failure the earlier ones remain and the playlist is not
// to be used. An empty list is refused because firstScene() reads the front step.
bool Playlist::Load(const std::string& path, std::string& error) {
  json doc;
  if (!ReadJson(path, doc, error)) return false;
  if (!doc.is_array() || doc.empty()) {
    error = path + ": expected a list of steps";
    return false;
  }
  const fs::path base = fs::path(path).parent_path();
  for (size_t i = 0; i < doc.size(); ++i) {
    const json& s = doc[i];
    const std::string where = path + ": step " + std::to_string(i + 1);
    if (!s.is_object() || !s.contains("scene") || !s["scene"].is_string()) {
      error = where + " needs a \"scene\"";
      return false;
    }
    if (!s.contains("seconds") || !s["seconds"].is_number() || !(s["seconds"].get<double>() > 0)) {
      error = where + " needs \"seconds\" above 0";
      return false;
    }
    Step step;
    step.scene = s["scene"];
    step.seconds = s["seconds"];
    if (s.contains("input")) {
      if (!s["input"].is_string()) {
        error = where + ": \"input\" names a file";
        return false;
      }
      if (!ReadJson(base / s["input"].get<std::string>(), step.input, error)) return false;
    }
    if (s.contains("dump")) {
      if (!s["dump"].is_string()) {
        error = where + ": \"dump\" names a file";
        return false;
      }
      step.dump = (base / s["dump"].get<std::string>()).string();
    }
    steps_.push_back(std::move(step));
  }
  return true;
}

void Playlist::Begin(platform::Engine& engine, unsigned long long seed) {
  seed_ = seed;
  // The first scene is already loaded; counting from here keeps AfterFrame from taking it for a
  // new load.
  loadsSeen_ = engine.sceneLoadHistory().size();
  refusalsSeen_ = engine.refusedLoads().size();
  // The callback holds this and the engine by address, so the playlist must stay in place while
  // scenes can load.
  engine.SetBeforeLoad([this, &engine](const std::string& next) {
    if (over_) return;
    // Must come before the clocks are reset: End works out the step's seconds from unscaledTime,
    // and its dump shows the state being left.
    End(engine, "next", next);
    // Before the scene is made, as in a run started there: its creation draws random numbers, and
    // some of the game follows the clocks themselves (the throw bar swings with the game clock).
    engine.random().Seed(seed_);
    platform::Time& t = engine.time();
    t.time = t.unscaledTime = t.fixedTime = 0;
  });
  Start(engine, 0);
}

void Playlist::Start(platform::Engine& engine, size_t step) {
  current_ = step;
  startedAt_ = engine.time().unscaledTime;
  auto& input = engine.Get<platform::Input>();
  input.ForgetKeys();
  std::string error;
  // A script that is refused is only logged; the step still runs.
  if (!input.SetScript(steps_[step].input, error, startedAt_))
    Log::Error("Playlist step {} (\"{}\"): {}", step + 1, steps_[step].scene, error);
  Log::Message("Playlist step {}: \"{}\"", step + 1, steps_[step].scene);
}

void Playlist::End(platform::Engine& engine, const std::string& outcome, const std::string& next) {
  const Step& s = steps_[current_];
  summary_.push_back({{"scene", s.scene},
                      {"outcome", outcome},
                      {"next", next},
                      {"seconds", engine.time().unscaledTime - startedAt_}});
  if (!s.dump.empty()) {
    std::ofstream out(s.dump, std::ios::binary | std::ios::trunc);
    if (out)
      out << RunDump(engine).dump(1) << "\n";
    else
      Log::Error("Playlist dump {} cannot be written", s.dump);
  }
  // A step left for its successor continues in Start; any other end is the end of the run.
  if (outcome != "next") over_ = true;
}

// The order of the checks matters: a load has already closed the step through the hook, so it is
// handled before the time check, which could otherwise close the step twice.
bool Playlist::AfterFrame(platform::Engine& engine) {
  if (over_) return false;
  const auto& refused = engine.refusedLoads();
  if (refused.size() > refusalsSeen_) {
    End(engine, "refused", refused[refusalsSeen_]);
    return false;
  }
  const auto& loads = engine.sceneLoadHistory();
  if (loads.size() > loadsSeen_) {
    loadsSeen_ = loads.size();
    const std::string& loaded = loads.back();
    // Matched by place in the list: with Menu, Land, Menu, loading Land during the first step goes
    // on, while loading Menu again there ends the run.
    if (current_ + 1 < steps_.size() && steps_[current_ + 1].scene == loaded) {
      Start(engine, current_ + 1);
      return true;
    }
    // The step was closed by the load; say where the run went instead.
    summary_.back()["outcome"] = "off the list";
    Log::Error("Playlist: after \"{}\" the game loaded \"{}\", not the next step's scene",
               steps_[current_].scene, loaded);
    over_ = true;
    return false;
  }
  // The margin absorbs rounding in the summed frame times: a 5 s step ends at 4.9999995 s instead
  // of taking one more frame.
  if (engine.time().unscaledTime - startedAt_ >= steps_[current_].seconds - 1e-6) {
    const bool last = current_ + 1 == steps_.size();
    End(engine, last ? "finished" : "out of time", "");
    if (!last)
      Log::Error("Playlist step {} (\"{}\") did not lead on within {} s", current_ + 1,
                 steps_[current_].scene, steps_[current_].seconds);
    return false;
  }
  return true;
}

}  // namespace app
