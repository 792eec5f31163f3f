/*
 * Collects frame costs in seconds, a sample per frame for each phase, and reduces them to
 * percentiles only when the report is built. Add appends to the vectors, ToJson summarises them
 * and adds the start-up milestones, and Write puts that text in a file.
 */
#include "app/FrameStats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/files/Files.h"

namespace app {

// Works on its own copy, so sorting leaves the stored samples in frame order.
FrameStats::Summary FrameStats::Summarise(std::vector<double> v) {
  Summary s;
  // The clamp and back() below need at least one sample.
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  auto rank = [&](double p) {
    // With 30 samples, p95 gives ceil(28.5) = 29, the value at index 28; p99 gives rank 30, the
    // maximum.
    size_t i = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(i, 1, v.size()) - 1];
  };
  s.median = rank(50);
  s.p95 = rank(95);
  s.p99 = rank(99);
  s.max = v.back();
  return s;
}

double FrameStats::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FrameStats::Add(const platform::FrameCost& c, double interval) {
  total_.push_back(c.simulation + c.animation + c.drawing);
  simulation_.push_back(c.simulation);
  animation_.push_back(c.animation);
  drawing_.push_back(c.drawing);
  if (interval >= 0) interval_.push_back(interval);
}

std::string FrameStats::ToJson() const {
  auto ms = [](const std::vector<double>& v) {
    Summary s = Summarise(v);
    // Rounds to whole microseconds, then gives milliseconds: 0.0166667 s becomes 16667, then
    // 16.667.
    auto round = [](double seconds) { return std::round(seconds * 1e6) / 1e3; };
    return nlohmann::json{
        {"median", round(s.median)}, {"p95", round(s.p95)}, {"p99", round(s.p99)}, {"max", round(s.max)}};
  };
  nlohmann::json out{{"frames", total_.size()},     {"unit", "ms"},
                     {"frame", ms(total_)},         {"simulation", ms(simulation_)},
                     {"animation", ms(animation_)}, {"drawing", ms(drawing_)}};
  if (!interval_.empty()) out["interval"] = ms(interval_);
  if (startup.begun >= 0) {
    auto after = [&](double t) {
      // A milestone that was not reached is still negative and becomes null.
      return t < 0 ? nlohmann::json() : nlohmann::json(std::round((t - startup.begun) * 1e6) / 1e3);
    };
    out["startup"] = {{"services", after(startup.services)},
                      {"sceneLoaded", after(startup.sceneLoaded)},
                      {"firstFrameShown", after(startup.firstFrameShown)}};
    if (startup.firstFrameShown >= 0) out["firstFrameShownAt"] = startup.firstFrameShown;
  }
  return out.dump(1) + "\n";
}

bool FrameStats::Write(const std::string& path) const {
  return platform::Files::WriteFile(path, ToJson());
}

}  // namespace app
