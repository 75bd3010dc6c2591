// SPDX-License-Identifier: MIT
#pragma once
// What the find tool (the oscillator for a bus clock) shows for the fields
// as typed: every row's cells, the summary line or the refusal, finished in
// the calculator's separator, and which field a refusal names.

#include "k7/core/calculator.h"
#include "k7/core/target.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// "no oscillator within 5 ppm of 24.1 MHz; nearest: 12.0000 gives 24.00000
// MHz (5.000 ppm)": the tolerance and the bus clock as typed. k7pll says it
// as it is; the tool's summary as a sentence.
std::string NoneWithinTolerance(std::string_view toleranceText, std::string_view busText,
                                const TargetRow& nearest, char sep);

struct FindFields {
    std::string Bus;
    std::string Tolerance; // ppm; blank: none
    CandidateLists Lists{true, true, true};
};

struct FindScreen {
    enum class Field : std::uint8_t { None, Bus, Tolerance };
    struct Row {
        // Oscillator, source, bus clock, its position in the bus list, SYNR,
        // REFDV, POSTDIV, error in Hz and in ppm, VCO and REFCLK.
        std::array<std::string, 11> Cells;
        std::string Oscillator; // the oscillator-list text, to choose it by
        std::size_t BusIndex;   // the bus choice, from 0
        std::string ChooseName; // "Choose 12.0000 MHz and bus clock 24.00000 MHz"
    };

    std::string Title;   // the tool's caption
    std::string RunText; // the word on the button that searches
    std::string BusLabel, ToleranceLabel;
    std::string BusPlaceholder;       // "48.000"
    std::string TolerancePlaceholder; // "any"
    std::string CandidatesLabel;      // and the three lists it takes
    std::string StandardLabel, CustomLabel, IntegerLabel;
    std::array<std::string, 11> Headers;
    std::string ChooseText; // the word on a row's button
    std::vector<Row> Rows;  // nearest first
    // "3 oscillators, nearest first.", why none is listed, or why the fields
    // give no search.
    std::string Summary;
    Field Bad = Field::None;
};

// The labels, placeholders, headers and an empty summary, before a search.
FindScreen MakeFindScreen(const Calculator& calc);
// The search for the fields over the calculator's family and its stored
// values.
FindScreen MakeFindScreen(const Calculator& calc, const FindFields& fields);

} // namespace k7
