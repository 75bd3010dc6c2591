// SPDX-License-Identifier: MIT
#pragma once
// What the CAN bit-timing tool shows, in the window and on the page alike:
// every text and mark, made from the calculator's choice and the fields as
// typed. The faces place it and word nothing of their own.

#include "k7/core/calculator.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace k7 {

enum class CanClockSource { Bus, Oscillator };

// The fields, in the order they are shown.
enum class CanField {
    Bitrate,
    Brp,
    Tseg1,
    Tseg2,
    Tq,
    SjwMax,
    Delay,
    RateError,
    SamplePoint,
    OscPpm
};
inline constexpr std::size_t kCanFieldCount = 10;

// The fields as typed; decimals with '.' or the calculator's separator.
struct CanFields {
    CanClockSource Clock = CanClockSource::Bus;
    std::array<std::string, kCanFieldCount> Texts{"500000", "1:64", "1:16", "2:8",   "8:25",
                                                  "4",      "0",    "0",    "0:100", "0"};
    std::string& operator[](CanField f) { return Texts[static_cast<std::size_t>(f)]; }
    const std::string& operator[](CanField f) const { return Texts[static_cast<std::size_t>(f)]; }
};

struct CanScreenRow {
    std::vector<std::string> Cells; // in the order of CanScreen::Headers
    bool Recommended = false;       // the first row
    bool Within = false;            // |error| plus the tolerance stays inside df
};

struct CanScreen {
    std::string Title;
    // "CAN clock" and what it is ("24.00000 MHz, the bus clock"), empty
    // without a bus clock chosen.
    std::string ClockLabel;
    std::string ClockText;
    // The two sources of the clock, in CanClockSource's order.
    std::array<std::string, 2> ClockChoices;
    std::array<std::string, kCanFieldCount> FieldLabels;
    // What each field takes, for its tooltip and accessible description.
    std::array<std::string, kCanFieldCount> FieldHints;
    std::vector<std::string> Headers;
    std::vector<CanScreenRow> Rows;
    // What the list says as a whole: a count and the recommended point, a
    // field's message, or why nothing is listed; a finished sentence.
    std::string Status;
    bool StatusIsError = false;
    // The field whose text is refused, to take the focus.
    std::optional<CanField> ErrorField;
};

// The screen of the tool at the calculator's chosen bus clock; without
// one, no rows and a status that says to choose one.
CanScreen CanScreenOf(const Calculator& calc, const CanFields& fields);

} // namespace k7
