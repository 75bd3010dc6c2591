// SPDX-License-Identifier: MIT
// The target search over the K7RA standard table, beside the searches it is
// made of: per crystal it should cost what one search costs.

#include "k7/core/convert.h"
#include "k7/core/oscillators.h"
#include "k7/core/search.h"
#include "k7/core/target.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace k7;

// The frequencies target searches for `--oscillators standard`: the list
// texts read back, each once (29.821 and 29.821009 share "29.8210").
std::vector<float> StandardK7ra() {
    std::vector<float> oscs;
    std::set<float> seen;
    for (const auto& text :
         FillCrystalList(ProfileFor(kK7RA), false, CustomOscillatorTable{}, '.')) {
        const float osc = *TextToSingle(text, '.');
        if (seen.insert(osc).second) {
            oscs.push_back(osc);
        }
    }
    return oscs;
}

void PerCrystal(benchmark::State& st, std::size_t crystals) {
    st.counters["crystals"] = double(crystals);
    st.counters["per_crystal"] =
        benchmark::Counter(double(crystals), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

// The whole target search: candidates from the list texts, one search per
// crystal, ranking, and the texts of the rows kept (as `k7pll target
// --family K7RA --bus 24 --oscillators standard` asks for).
void Target(benchmark::State& st) {
    const CustomOscillatorTable none{};
    for (auto _ : st) {
        const auto candidates =
            ListedCandidates(kK7RA, CandidateLists{.Standard = true}, none, '.');
        const auto result = FindTarget(kK7RA, 24.0f, candidates, std::nullopt, std::nullopt, '.');
        benchmark::DoNotOptimize(result.Rows.data());
    }
    PerCrystal(st, StandardK7ra().size());
}

// The searches alone, one per crystal, reusing one result as target does.
void Searches(benchmark::State& st) {
    const auto prof = ProfileFor(kK7RA);
    const auto oscs = StandardK7ra();
    SearchResult r;
    for (auto _ : st) {
        for (const float osc : oscs) {
            SearchSolutionsInto(prof, osc, r);
            benchmark::DoNotOptimize(r.BusChoices.data());
        }
    }
    PerCrystal(st, oscs.size());
}

// What target would cost if it made every bus-list text, as an oscillator
// choice in the window does.
void SearchesWithTexts(benchmark::State& st) {
    const auto prof = ProfileFor(kK7RA);
    const auto oscs = StandardK7ra();
    SearchResult r;
    for (auto _ : st) {
        for (const float osc : oscs) {
            SearchSolutionsInto(prof, osc, r);
            auto texts = BusChoiceTexts(r.BusChoices, '.');
            benchmark::DoNotOptimize(texts.data());
        }
    }
    PerCrystal(st, oscs.size());
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("target/K7RA/standard", Target)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("target_searches/K7RA/standard", Searches)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("target_searches_with_texts/K7RA/standard", SearchesWithTexts)
        ->Unit(benchmark::kMillisecond);
    // Near 1.0x: the command costs what its searches cost.
    k7bench::AddRatio({"target vs its searches alone (1.0x = same), K7RA standard",
                       "target/K7RA/standard", "target_searches/K7RA/standard", 0.0});
    k7bench::AddRatio({"searches with every bus text vs target, K7RA standard",
                       "target_searches_with_texts/K7RA/standard", "target/K7RA/standard", 0.0});
    return true;
}();

} // namespace
