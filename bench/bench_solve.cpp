// SPDX-License-Identifier: MIT
// The clock budget over every K7RA candidate beside target over the same
// candidates: both search each candidate once, the budget then tests every
// entry of its bus list against the needs.

#include "k7/core/budget.h"
#include "k7/core/target.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace k7;

std::vector<CandidateOscillator> AllK7ra() {
    return ListedCandidates(kK7RA,
                            CandidateLists{.Standard = true, .Custom = true, .Integer = true},
                            CustomOscillatorTable{}, '.');
}

// `k7pll solve --family K7RA --uart 115200:0.5 --can 500000`
void Solve(benchmark::State& st) {
    BudgetQuestion q;
    q.Family = kK7RA;
    q.Needs = {ReadUartNeed("115200:0.5", "--uart", '.').Need.value(),
               ReadCanNeed("500000", "--can", '.').Need.value()};
    for (auto _ : st) {
        q.Candidates = AllK7ra();
        const auto answer = SolveBudget(q);
        benchmark::DoNotOptimize(answer.Rows.data());
        st.counters["rows"] = static_cast<double>(answer.Rows.size());
        st.counters["pairs"] = static_cast<double>(answer.Pairs);
    }
}

// `k7pll target --family K7RA --bus 24`
void Target(benchmark::State& st) {
    for (auto _ : st) {
        const auto candidates = AllK7ra();
        const auto result = FindTarget(kK7RA, 24.0f, candidates, std::nullopt, std::nullopt, '.');
        benchmark::DoNotOptimize(result.Rows.data());
    }
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("solve/K7RA/all/uart+can", Solve)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("target/K7RA/all", Target)->Unit(benchmark::kMillisecond);
    k7bench::AddRatio(
        {"solve with a UART and a CAN need vs target, K7RA all candidates (at most 2x)",
         "solve/K7RA/all/uart+can", "target/K7RA/all", 0.0});
    return true;
}();

} // namespace
