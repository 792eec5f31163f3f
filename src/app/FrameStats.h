#pragma once

#include <string>
#include <vector>

#include "platform/core/Time.h"

namespace app {

// The frame times of a run, for --stats.
class FrameStats {
 public:
  struct Summary {
    double median = 0, p95 = 0, p99 = 0, max = 0;  // seconds
  };
  // Nearest-rank percentile (0..100) of `values`; 0 for none.
  static Summary Summarise(std::vector<double> values);

  // One frame's cost; `interval` is the wall time since the previous frame began (negative: none,
  // as in a headless run, where frames follow one another with no waiting).
  void Add(const platform::FrameCost& cost, double interval = -1);
  size_t frames() const { return total_.size(); }
  // Start-up milestones, in seconds of the steady clock (the system's monotonic clock, so another
  // process can compare): the run began, its services were made, the first scene was loaded, the
  // first frame was shown.
  struct Startup {
    double begun = -1, services = -1, sceneLoaded = -1, firstFrameShown = -1;
  };
  Startup startup;
  static double Now();
  // JSON text: {"frames", "unit": "ms", "frame", "simulation", "animation", "drawing"[, "interval"]},
  // each {"median", "p95", "p99", "max"} in milliseconds; "startup" {"services", "sceneLoaded",
  // "firstFrameShown"} in milliseconds after the run began, and "firstFrameShownAt" in seconds of the
  // monotonic clock.
  std::string ToJson() const;
  bool Write(const std::string& path) const;

 private:
  std::vector<double> total_, simulation_, animation_, drawing_, interval_;
};

}  // namespace app
