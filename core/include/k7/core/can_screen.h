// SPDX-License-Identifier: MIT
#pragma once
// What the CAN bit-timing tool shows, in the window and on the page alike:
// every text and mark, made from the calculator's choice and the fields as
// typed. The faces place it and word nothing of their own.

#include "k7/core/calculator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace k7 {

enum class CanClockSource : std::uint8_t { Bus, Oscillator };

// The fields, in the order they are shown.
enum class CanField : std::uint8_t {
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

// The fields as typed, decimals with the calculator's separator.
struct CanFields {
    CanClockSource Clock = CanClockSource::Bus;
    std::array<std::string, kCanFieldCount> Texts;
    std::string& operator[](CanField f) { return Texts[static_cast<std::size_t>(f)]; }
    const std::string& operator[](CanField f) const { return Texts[static_cast<std::size_t>(f)]; }
};

// The fields as the tool opens: the controller's default ranges, 500000
// bit/s, no delay, exact rates only, every sample point, no tolerance.
CanFields DefaultCanFields();

struct CanScreenRow {
    std::vector<std::string> Cells; // in the order of CanScreen::Headers
    bool Recommended = false;       // the first row
    bool Within = false;            // |error| plus the tolerance stays inside df
};

struct CanScreen {
    std::string Title; // "CAN bit timing at 24.00000 MHz"
    // "CAN clock" and what it is ("24.00000 MHz, the bus clock"), empty
    // without a bus clock chosen.
    std::string ClockLabel;
    std::string ClockText;
    // The two sources of the clock, in CanClockSource's order.
    std::array<std::string, 2> ClockChoices;
    std::array<std::string, kCanFieldCount> FieldLabels;
    // What each field takes, for its tooltip and accessible description.
    std::array<std::string, kCanFieldCount> FieldHints;
    std::string ComputeText; // the button that reads the fields again
    std::string ListName;    // the list's name for screen readers
    std::vector<std::string> Headers;
    std::vector<CanScreenRow> Rows;
    // How the rows were ordered, as a sentence, when there are rows.
    std::string Summary;
    // Why there are no rows, as a sentence: no bus clock chosen, a field's
    // refusal, or none listed with the nearest timing; empty with rows.
    std::string Message;
    // The field whose text is refused, to take the focus.
    std::optional<CanField> Bad;
};

// The screen of the tool at the calculator's chosen bus clock.
CanScreen MakeCanScreen(const Calculator& calc, const CanFields& fields);

} // namespace k7
