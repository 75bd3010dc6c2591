// SPDX-License-Identifier: MIT
// Whole k7pll processes, output to the null device: the bus list of K7RA at
// 50 MHz (11607 choices) as text and as tsv, beside the process start
// alone. The figure is the child's processor time, user and system.

#include "ratios.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ; // NOLINT: the process environment, declared by POSIX

namespace {

// Seconds of processor time of one run, or a negative value when it failed.
double ChildSeconds(const std::vector<std::string>& args) {
    std::vector<std::string> argvText{K7PLL_PATH};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, K7PLL_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Process(benchmark::State& st, std::vector<std::string> args) {
    for (auto _ : st) {
        const double seconds = ChildSeconds(args);
        if (seconds < 0) {
            st.SkipWithError("k7pll failed");
            break;
        }
        st.SetIterationTime(seconds);
    }
}

const bool kRegistered = [] {
    const std::vector<std::string> buses{"buses", "--family", "K7RA", "--osc", "50"};
    auto tsv = buses;
    tsv.insert(tsv.end(), {"--format", "tsv"});
    auto can = buses;
    can.insert(can.end(), {"--can", "500000"});
    benchmark::RegisterBenchmark("k7pll/version", Process, std::vector<std::string>{"--version"})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("k7pll/buses/K7RA/50/text", Process, buses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("k7pll/buses/K7RA/50/tsv", Process, tsv)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The bus list filtered by 1000 rates, every rate asked of every bus
    // clock (the limit lets them all through), and baud's table of 20000.
    std::string thousand;
    for (int rate = 100000; rate < 101000; ++rate) {
        thousand += (thousand.empty() ? "" : ",") + std::to_string(rate);
    }
    auto filtered = buses;
    filtered.insert(filtered.end(),
                    {"--format", "tsv", "--baud", thousand, "--baud-error", "1000000"});
    benchmark::RegisterBenchmark("k7pll/buses/K7RA/50/baud 1000 rates", Process, filtered)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    std::string many;
    for (int rate = 1; rate <= 20000; ++rate) {
        many += (many.empty() ? "" : ",") + std::to_string(rate);
    }
    benchmark::RegisterBenchmark("k7pll/baud/K7RA/50/20000 rates", Process,
                                 std::vector<std::string>{"baud", "--family", "K7RA", "--osc", "50",
                                                          "--bus", "50", "--rates", many,
                                                          "--format", "tsv"})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("k7pll/buses/K7RA/50/can", Process, can)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The process start over the whole command: at least 0.5x means the
    // text list costs at most twice the start, 0.59x the tsv 1.7 times.
    k7bench::AddRatio({"k7pll start vs buses K7RA 50 as text (at least 0.5x)",
                       "k7pll/version/manual_time", "k7pll/buses/K7RA/50/text/manual_time", 0.5});
    k7bench::AddRatio({"k7pll start vs buses K7RA 50 as tsv (at least 0.59x)",
                       "k7pll/version/manual_time", "k7pll/buses/K7RA/50/tsv/manual_time",
                       1.0 / 1.7});
    // The CAN filter looks at each of the 11607 bus clocks: at least 1/3x
    // keeps the filtered list within three times the whole one.
    k7bench::AddRatio({"buses K7RA 50 vs the same with --can 500000 (at least 0.33x)",
                       "k7pll/buses/K7RA/50/text/manual_time",
                       "k7pll/buses/K7RA/50/can/manual_time", 1.0 / 3.0});
    return true;
}();

} // namespace
