// SPDX-License-Identifier: MIT
#pragma once
// The margins picture of one bus clock's settings: where each lies in the
// family's VCO and reference-clock ranges. A model of shares from 0 (the
// lower limit) to 1 (the upper) and of texts, which the window paints with
// its painter and the page draws as SVG.

#include "k7/core/alternatives.h"
#include "k7/core/family.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace k7 {

struct MarginTick {
    double Share;
    std::string Label;

    friend bool operator==(const MarginTick&, const MarginTick&) = default;
};

struct MarginBar {
    std::string Title; // "VCO (MHz)", "REFCLK (MHz, ratio scale)"
    // Nothing to draw against (K7M's internal reference): the bar is this
    // text instead of a range.
    std::optional<std::string> NoLimit;
    std::string LoText; // the limits, written at the ends
    std::string HiText;
    // 1, 2, 5, 10, 20, ... strictly between the limits, on a ratio scale
    // only; a painter leaves out the labels that would run into others.
    std::vector<MarginTick> Ticks;
    std::vector<double> Marks; // one per setting, in the list's order

    friend bool operator==(const MarginBar&, const MarginBar&) = default;
};

struct MarginsPicture {
    std::vector<MarginBar> Bars;     // the VCO's, then the reference clock's
    std::optional<std::size_t> Kept; // the row of the setting the window keeps

    friend bool operator==(const MarginsPicture&, const MarginsPicture&) = default;
};

inline constexpr std::string_view kMarginLegendSetting = "setting";
inline constexpr std::string_view kMarginLegendKept = "kept";
inline constexpr std::string_view kMarginLegendSelected = "selected";

// The picture of `settings` (ListAlternatives' rows, in their order) for
// the family's limits; `sep` is the decimal separator of the labels.
MarginsPicture BuildMarginsPicture(const FamilyProfile& profile,
                                   const std::vector<Alternative>& settings, char sep);

} // namespace k7
