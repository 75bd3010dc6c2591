// SPDX-License-Identifier: MIT
#pragma once
// What the expert-limits tool shows for the calculator's tool and the
// range fields as typed: the heading, the placeholders, the refusal and
// the range and side it names, the Limits line, the list's entries and the
// chosen entry's setting, finished in the calculator's separator.

#include "k7/core/calculator.h"
#include "k7/core/limit_reading.h"
#include "k7/core/limit_texts.h"
#include "k7/core/limits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace k7 {

// The typed sides of the ranges, in kLimitKinds' order; an empty side keeps
// the family's bound.
struct LimitsFields {
    std::array<std::string, 3> Min;
    std::array<std::string, 3> Max;
};

// Opens the calculator's tool on the fields' ranges, or closes it when a
// side does not read.
void ApplyLimitsFields(Calculator& calc, const LimitsFields& fields);
// The tool's ranges as the fields show them again (after a link).
LimitsFields LimitsFieldsOf(const Calculator& calc);

// The setting of the entry chosen in the tool's list.
struct LimitsChoice {
    // SYNR, REFDV, POSTDIV, VCO, REFCLK, lock time and FDIV, as the main
    // window's fields show them; empty without a choice.
    std::array<std::string, 7> Outputs;
    std::string Breaks; // the family limits it breaks, "none" for none
    std::string Notice; // the FDIV warning or NVM note; empty for none
    bool CanCopy = false;
};
LimitsChoice MakeLimitsChoice(const Calculator& calc);

struct LimitsScreen {
    enum class Side : std::uint8_t { Both, Min, Max };

    std::string Title;                           // the tool's caption
    std::string Heading;                         // "K7RA, oscillator 12.0000 MHz", or why no list
    std::array<std::string, 3> Subjects;         // "VCO range", ...
    std::array<LimitBoundTexts, 3> Placeholders; // the family's bounds
    // Why the fields give no list, as a sentence; empty when they do.
    std::string Status;
    std::optional<LimitKind> Bad;      // the range the status names
    Side BadSide = Side::Both;         // its side that does not read, if one
    std::string Line;                  // the Limits line; empty: not shown
    std::vector<std::string> Entries;  // "66.00000  breaks vco,bus"
    std::vector<std::string> Buses;    // the entries' bus clocks alone
    std::vector<std::string> Breaches; // and what each breaks, "" for none
    std::string BreachesHint;          // what the breach names mean
    std::string BreaksLabel;           // beside the chosen entry's breaches
    std::optional<std::size_t> Chosen;
    LimitsChoice Choice;
};
LimitsScreen MakeLimitsScreen(const Calculator& calc, const LimitsFields& fields);

} // namespace k7
