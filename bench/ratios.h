// SPDX-License-Identifier: MIT
#pragma once
// Pairs of benchmarks whose speed-up the runner prints at the end.

#include <string>

namespace k7bench {

struct Ratio {
    std::string label;
    std::string slow; // benchmark names as reported
    std::string fast;
    double target; // the speed-up asked for, 0 when none
};

void AddRatio(Ratio r);

// A program run with --startup-probe=KIND calls this instead of benchmarking.
using StartupProbe = int (*)(const char* kind);
void SetStartupProbe(StartupProbe probe);

} // namespace k7bench
