// SPDX-License-Identifier: MIT
// Runs the benchmarks and prints, after Google Benchmark's own table, the
// speed-up of each pair named by a "/" + "ratio" registration, measured in
// this one run (from the medians when it repeats).

#include "ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<k7bench::Ratio>& Ratios() {
    static std::vector<k7bench::Ratio> ratios;
    return ratios;
}

// Keeps each benchmark's time for the ratios: the median when the run has
// repetitions, else its one measurement.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) {
                continue;
            }
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Iteration || median) {
                seconds[r.run_name.str()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

namespace k7bench {
void AddRatio(Ratio r) {
    Ratios().push_back(std::move(r));
}

StartupProbe& Probe() {
    static StartupProbe probe = nullptr;
    return probe;
}
void SetStartupProbe(StartupProbe probe) {
    Probe() = probe;
}
} // namespace k7bench

int main(int argc, char** argv) {
    constexpr std::string_view kProbe = "--startup-probe=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(kProbe) && k7bench::Probe() != nullptr) {
        return k7bench::Probe()(argv[1] + kProbe.size());
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool header = false;
    for (const auto& r : Ratios()) {
        const auto slow = reporter.seconds.find(r.slow);
        const auto fast = reporter.seconds.find(r.fast);
        if (slow == reporter.seconds.end() || fast == reporter.seconds.end()) {
            continue; // filtered out
        }
        if (!header) {
            std::printf("\n%-58s %10s %10s %9s\n", "ratio (same run)", "slow", "fast", "x");
            header = true;
        }
        const double x = slow->second / fast->second;
        std::printf("%-58s %8.3fms %8.3fms %8.2fx%s\n", r.label.c_str(), slow->second * 1e3,
                    fast->second * 1e3, x, r.target > 0 && x < r.target ? "  BELOW TARGET" : "");
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
