// SPDX-License-Identifier: MIT
#pragma once
// Every setting of one bus clock, not only the one the window keeps, with
// how close each runs to the family's limits.

#include "k7/core/family.h"
#include "k7/core/registers.h"
#include "k7/core/search.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace k7 {

// Orders of the settings of one bus clock. Search is the search's own order
// (SYNR, then REFDV ascending), whose first setting is the one the bus list
// keeps.
enum class PreferOrder : std::uint8_t { Search, LowVco, HighVco, HighRef };

// "window", "low-vco", "high-vco", "high-ref"; nothing for any other name.
std::optional<PreferOrder> PreferOrderFromName(std::string_view name);
std::string_view PreferOrderName(PreferOrder order);

// How far, in percent, the oscillator may drift before `value` (which
// scales with it, as the VCO and the reference do) leaves [lo, hi]: the
// distance to the nearer limit as a share of the value. Negative outside.
double MarginPercent(float value, float lo, float hi);

struct Alternative {
    PllSolution Setting;
    RegisterSettings Registers; // bytes, VCO, reference, lock time and texts
    std::uint8_t VcoRange;      // the range fields merged into the bytes
    std::uint8_t RefRange;
    double VcoMarginPercent;
    // None for K7M's internal reference, which has no reference limit.
    std::optional<double> RefMarginPercent;
    std::size_t SearchPosition; // from 0 in the search's order
    bool Kept;                  // the setting the bus list keeps for this clock
    bool Best;                  // first by a PreferOrder other than Search
};

// The settings of the bus choice at `busIndex` of `search` (made for
// `family` and `osc`), sorted by `order`; ties keep the search's order.
// `sep` is the decimal separator of the texts.
std::vector<Alternative> ListAlternatives(McuFamily family, float osc, const SearchResult& search,
                                          std::size_t busIndex, PreferOrder order, char sep);

} // namespace k7
