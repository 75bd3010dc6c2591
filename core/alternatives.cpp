// SPDX-License-Identifier: MIT
#include "k7/core/alternatives.h"

#include <algorithm>
#include <array>
#include <utility>

namespace k7 {
namespace {

// Lists the settings that give one chosen bus clock, with their register values and their distance
// from the VCO and reference limits, and sorts them by a preference. ListAlternatives cuts the
// settings out of a finished search, marks the one the window keeps, and only then sorts, so the
// mark stays with its setting. The name table serves both directions of the lookup between an
// order and its text.
constexpr std::array<std::pair<PreferOrder, std::string_view>, 4> kOrderNames{{
    {PreferOrder::Search, "window"},
    {PreferOrder::LowVco, "low-vco"},
    {PreferOrder::HighVco, "high-vco"},
    {PreferOrder::HighRef, "high-ref"},
}};

} // namespace

std::optional<PreferOrder> PreferOrderFromName(std::string_view name) {
    for (const auto& [order, text] : kOrderNames) {
        if (text == name) {
            return order;
        }
    }
    return std::nullopt;
}

// A value that has no entry in the table gets the name of the Search order.
std::string_view PreferOrderName(PreferOrder order) {
    for (const auto& [o, text] : kOrderNames) {
        if (o == order) {
            return text;
        }
    }
    return "window";
}

// The distance to the nearer limit, as a percentage of the value itself: 80 between 60 and 120
// gives min(20, 40) / 80 = 25 %. Outside the limits the result is negative. The value must not be
// 0.
double MarginPercent(float value, float lo, float hi) {
    const double v = value;
    return std::min(v - lo, static_cast<double>(hi) - v) / v * 100.0;
}

std::vector<Alternative> ListAlternatives(McuFamily family, float osc, const SearchResult& search,
                                          std::size_t busIndex, PreferOrder order, char sep) {
    const auto& chosen = search.BusChoices.at(busIndex);
    const auto profile = ProfileFor(family);
    // The internal reference has no reference divider and no reference limit.
    const bool internalReference = UsesInternalReference(family, osc);

    // Settings of one clock are adjacent and already in the window's order,
    // whose first is the one the window keeps.
    const auto& all = search.Solutions;
    // The binary search needs Solutions sorted by rising Fbus. Clocks match only when their floats
    // are equal, so one that differs in the last bit is another clock.
    const auto [first, last] = std::equal_range(
        all.begin(), all.end(), chosen,
        [](const PllSolution& a, const PllSolution& b) { return a.Fbus < b.Fbus; });
    std::vector<Alternative> list;
    list.reserve(static_cast<std::size_t>(last - first));
    for (auto it = first; it != last; ++it) {
        Alternative a{};
        a.Setting = *it;
        a.Registers = EvaluateSetting(family, osc, *it, sep);
        a.VcoRange = VcoRangeField(a.Registers.VcoFreq);
        a.RefRange = RefRangeField(a.Registers.RefFreq);
        a.VcoMarginPercent = MarginPercent(a.Registers.VcoFreq, profile.VcoMin, profile.VcoMax);
        if (!internalReference) {
            a.RefMarginPercent = MarginPercent(a.Registers.RefFreq, profile.RefMin, profile.RefMax);
        }
        // Both are taken before the push: the first setting gets position 0 and Kept, and the sort
        // below changes neither.
        a.SearchPosition = list.size();
        a.Kept = list.empty();
        list.push_back(std::move(a));
    }

    if (order != PreferOrder::Search) {
        const auto vco = [](const Alternative& a) { return a.Registers.VcoFreq; };
        const auto ref = [](const Alternative& a) { return a.Registers.RefFreq; };
        // Stable, so settings with equal keys stay in the window's order. With VCO clocks 200,
        // 160, 160 and LowVco, the second setting becomes Best while the first remains Kept.
        std::stable_sort(list.begin(), list.end(), [&](const Alternative& a, const Alternative& b) {
            switch (order) {
            case PreferOrder::LowVco:
                return vco(a) < vco(b);
            case PreferOrder::HighVco:
                return vco(a) > vco(b);
            case PreferOrder::HighRef:
            case PreferOrder::Search:
                break;
            }
            return ref(a) > ref(b);
        });
        // Best is set only after a sort; in the window's own order no setting carries it.
        if (!list.empty()) {
            list.front().Best = true;
        }
    }
    return list;
}

} // namespace k7
