// SPDX-License-Identifier: MIT
// The search and the whole oscillator choice, beside the literal model.

#include "k7/core/baud.h"
#include "k7/core/search.h"
#include "k7/reference/literal_search.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace k7;

// One oscillator setting to measure. It is passed by value into the benchmark functions, and name
// may stay a bare pointer because it refers to a string literal, which lives as long as the
// program.
struct Point {
    McuFamily family;
    float osc;
    const char* name;
};

// Each name becomes the tail of five benchmark names and of the ratio labels, so names must differ
// from each other. "K7RA/50" is also compared as text below, where it selects the speed-up
// targets.
constexpr Point kPoints[] = {{kK7RA, 4.0f, "K7RA/4"},
                             {kK7RA, 16.0f, "K7RA/16"},
                             {kK7RA, 50.0f, "K7RA/50"},
                             {kK7M, 16.0f, "K7M/16"},
                             {kK7M, 1.0f, "K7M/1"}};

void Search(benchmark::State& st, Point p) {
    const auto prof = ProfileFor(p.family);
    // Declared outside the timed loop, so every iteration after the first hands the search a
    // result that has already been filled.
    SearchResult r;
    for (auto _ : st) {
        SearchSolutionsInto(prof, p.osc, r);
        benchmark::DoNotOptimize(r.BusChoices.data());
    }
    // Set after the loop, so the counters cost no measured time and describe the last iteration's
    // result.
    st.counters["settings"] = double(r.SolutionCount());
    st.counters["choices"] = double(r.BusChoiceCount());
}

// The bus choices alone, as the tool lists them.
void BusChoices(benchmark::State& st, Point p) {
    const auto prof = ProfileFor(p.family);
    std::vector<PllSolution> choices;
    for (auto _ : st) {
        SearchBusChoicesInto(prof, p.osc, choices);
        benchmark::DoNotOptimize(choices.data());
    }
    st.counters["choices"] = double(choices.size());
}

// What an oscillator choice costs: the search and every bus-list text.
void Choice(benchmark::State& st, Point p) {
    const auto prof = ProfileFor(p.family);
    SearchResult r;
    for (auto _ : st) {
        SearchSolutionsInto(prof, p.osc, r);
        // The texts are made and freed inside the loop, so both costs are part of the measured
        // time.
        auto texts = BusChoiceTexts(r.BusChoices, '.');
        benchmark::DoNotOptimize(texts.data());
    }
}

void LiteralSearch(benchmark::State& st, Point p) {
    const auto prof = ProfileFor(p.family);
    // Allocated once before the loop, so the time covers Run alone.
    auto lit = std::make_unique<reference::LiteralSearch>();
    for (auto _ : st) {
        lit->Run(prof, p.osc, false);
        benchmark::DoNotOptimize(lit->busChoices.data());
    }
}

void LiteralChoice(benchmark::State& st, Point p) {
    const auto prof = ProfileFor(p.family);
    auto lit = std::make_unique<reference::LiteralSearch>();
    for (auto _ : st) {
        lit->Run(prof, p.osc, false);
        std::vector<std::string> texts;
        // The bound is busChoiceCount, the model's own count, and not the size of busChoices.
        for (std::size_t i = 0; i < lit->busChoiceCount; ++i) {
            texts.push_back(reference::PrintfBusChoiceText(lit->busChoices[i].Fbus));
        }
        benchmark::DoNotOptimize(texts.data());
    }
}

// Baud rates at many bus clocks: baud's table (divisor, rate and error with
// their texts) beside the errors alone that buses --baud asks of each bus
// clock, over the same clocks and rates, with a limit that every rate meets
// so that the filter stops at none. Both count clock-rate pairs.
struct BaudWork {
    std::vector<float> buses;
    std::vector<std::uint32_t> rates;
};

BaudWork BaudPairs() {
    BaudWork work;
    std::vector<PllSolution> choices;
    SearchBusChoicesInto(ProfileFor(kK7RA), 50.0f, choices);
    // Takes evenly spaced entries. With 11607 choices the step is 11607 / 16 = 725, so indices 0,
    // 725, ... 11600 give 17 clocks, not 16. The step must not be 0, so the list needs at least 16
    // entries.
    for (std::size_t i = 0; i < choices.size(); i += choices.size() / 16) {
        work.buses.push_back(choices[i].Fbus);
    }
    for (std::uint32_t rate = 1; rate <= 1000; ++rate) {
        // Rates run from 115 to 115000 in steps of 115.
        work.rates.push_back(rate * 115);
    }
    return work;
}

void BaudTables(benchmark::State& st) {
    const auto work = BaudPairs();
    for (auto _ : st) {
        for (const float bus : work.buses) {
            auto rows = BaudTable(bus, work.rates, kDefaultOversampling, kDefaultDivisorMax);
            benchmark::DoNotOptimize(rows.data());
        }
    }
    // Pairs over all iterations: 17 clocks times 1000 rates make 17000 per iteration. The cast
    // gives the signed 64-bit count the library takes.
    st.SetItemsProcessed(st.iterations() *
                         static_cast<std::int64_t>(work.buses.size() * work.rates.size()));
}

void BaudFilter(benchmark::State& st) {
    const auto work = BaudPairs();
    for (auto _ : st) {
        for (const float bus : work.buses) {
            // The limit is the largest 64-bit value. With a smaller one the filter could end
            // early, and the pair count set below would overstate the work done.
            bool within = BaudRatesWithin(bus, work.rates, kDefaultOversampling, kDefaultDivisorMax,
                                          ~std::uint64_t{0});
            benchmark::DoNotOptimize(within);
        }
    }
    st.SetItemsProcessed(st.iterations() *
                         static_cast<std::int64_t>(work.buses.size() * work.rates.size()));
}

// The initializer runs before main, so the benchmarks and ratios are in place when main runs them.
// The returned bool only gives the lambda something to initialize.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("baud/table", BaudTables)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("baud/filter", BaudFilter)->Unit(benchmark::kMillisecond);
    // The two names must match the reported ones exactly, since main leaves out a ratio without a
    // word when either is not found.
    k7bench::AddRatio({"baud table vs buses --baud filter, same clock-rate pairs (at least 1x)",
                       "baud/table", "baud/filter", 1.0});
    for (const auto& p : kPoints) {
        const std::string n = p.name;
        benchmark::RegisterBenchmark(("search/" + n).c_str(), Search, p)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("bus_choices/" + n).c_str(), BusChoices, p)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("choice/" + n).c_str(), Choice, p)
            ->Unit(benchmark::kMicrosecond);
        // Milliseconds here and microseconds above do not disturb the ratios, because the reporter
        // converts each time to seconds first.
        benchmark::RegisterBenchmark(("literal_search/" + n).c_str(), LiteralSearch, p)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("literal_choice/" + n).c_str(), LiteralChoice, p)
            ->Unit(benchmark::kMillisecond);
        const bool target = n == "K7RA/50";
        // The literal time is divided by the search time: 200 ms against 1 ms prints 200x, while
        // 90x at K7RA/50 would be marked BELOW TARGET. A target of 0 still prints the ratio but
        // never marks it.
        k7bench::AddRatio({"search vs literal search, " + n, "literal_search/" + n, "search/" + n,
                           target ? 100.0 : 0.0});
        k7bench::AddRatio({"choice vs literal search with texts, " + n, "literal_choice/" + n,
                           "choice/" + n, target ? 40.0 : 0.0});
    }
    return true;
}();

} // namespace
