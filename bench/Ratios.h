// A console reporter that prints, after the usual table, ratios between runs of one binary (such as
// the cost at 16 times the crowd over the cost at 1 time) against their goals. CPU times, so that
// other work on a busy machine does not tip a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
  std::string label;
  std::string numerator, denominator;  // run names as the table prints them
  double goal;                         // the ratio must not exceed this
  double scale = 1;                    // divides the ratio (to compare per-item costs)
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& q : ratios_) {
      auto n = times_.find(q.numerator), d = times_.find(q.denominator);
      if (n == times_.end() || d == times_.end() || !(d->second > 0)) continue;
      const double ratio = n->second / d->second / q.scale;
      std::printf("%-58s %7.3f (goal <= %.2f) %s\n", q.label.c_str(), ratio, q.goal,
                  ratio <= q.goal ? "met" : "NOT MET");
    }
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
};

// Runs the registered benchmarks with the ratios printed at the end.
inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
