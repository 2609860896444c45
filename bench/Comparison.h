#pragma once

// Runs a program's benchmarks as a comparison of two ways of doing the same work: five
// repetitions (unless the command line gives a count), interleaved so that a change in the
// machine's load hits both alike, and the median of each benchmark kept for the ratio.

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace PelkBench {

/// Keeps the medians to print their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

/// Runs every registered benchmark and returns the medians by benchmark name (0 for one that did
/// not run).
inline std::map<std::string, double> RunComparison(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5";
    bool given = false;
    for (int i = 1; i < argc; ++i) given |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (!given) args.push_back(reps.data());
    args.push_back(interleave.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.medians;
}

}  // namespace PelkBench
