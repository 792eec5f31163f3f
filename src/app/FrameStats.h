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
  // JSON text: {"frames", "unit": "ms", "frame", "simulation", "animation", "drawing"[, "interval"]},
  // each {"median", "p95", "p99", "max"} in milliseconds.
  std::string ToJson() const;
  bool Write(const std::string& path) const;

 private:
  std::vector<double> total_, simulation_, animation_, drawing_, interval_;
};

}  // namespace app
