// SPDX-License-Identifier: MIT
#pragma once
// What the clock budget tool shows for the fields as typed: the labels,
// every row's cells, the summary or the refusal and the counts of a budget
// nothing meets, finished in the calculator's separator; which field a
// refusal names; and the needs as a link carries them.

#include "k7/core/calculator.h"
#include "k7/core/target.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace k7 {

struct BudgetFields {
    std::string Bus;    // "20:25" in MHz; blank: no window
    std::string Uart;   // "115200:0.5 9600", rates apart by blanks or ';'
    std::string Can;    // "500000:0:75-90 250000"
    bool Flash = false; // the flash must be writable
    std::string OscPpm; // whole ppm; blank: none
    bool CanClockIsOscillator = false;
    CandidateLists Lists{true, true, true};

    friend bool operator==(const BudgetFields& a, const BudgetFields& b) {
        const auto lists = [](const CandidateLists& l) {
            return std::tuple(l.Standard, l.Custom, l.Integer);
        };
        return std::tie(a.Bus, a.Uart, a.Can, a.Flash, a.OscPpm, a.CanClockIsOscillator) ==
                   std::tie(b.Bus, b.Uart, b.Can, b.Flash, b.OscPpm, b.CanClockIsOscillator) &&
               lists(a.Lists) == lists(b.Lists);
    }
};

struct BudgetScreen {
    enum class Field : std::uint8_t { None, Bus, Uart, Can, OscPpm };
    struct Row {
        std::vector<std::string> Cells; // under Headers
        std::string Oscillator;         // the oscillator-list text, to choose it by
        std::size_t BusIndex = 0;       // the bus choice, from 0
        std::string ChooseName;         // "Choose 12.0000 MHz and bus clock 24.00000 MHz"
    };

    std::string Title; // "Clock budget"
    std::string BusLabel;
    std::string UartLabel;
    std::string CanLabel;
    std::string FlashLabel;
    std::string OscPpmLabel;
    std::string CanClockLabel;
    std::string CanClockBus; // the two choices of the CAN clock
    std::string CanClockOscillator;
    std::string CandidatesLabel; // and the three lists it takes
    std::string StandardLabel;
    std::string CustomLabel;
    std::string IntegerLabel;
    std::string BusPlaceholder;  // "20:25"
    std::string UartPlaceholder; // "115200:0.5"
    std::string CanPlaceholder;  // "500000"
    std::string OscPpmPlaceholder;
    std::string SolveText;  // the button that runs it
    std::string ChooseText; // the word on a row's button
    std::vector<std::string> Headers;
    std::vector<Row> Rows; // the least used margin first
    // "2 pairs meet every need, the least used margin first.", why none
    // does, or why the fields give no search.
    std::string Summary;
    // When none meets every need: each need's own count, "uart 115200: 92
    // of 3748 pairs".
    std::vector<std::string> Counts;
    Field Bad = Field::None;
};

// The labels, placeholders and headers before a search.
BudgetScreen MakeBudgetScreen(const Calculator& calc);
// The budget of the fields over the calculator's family and its stored
// values; the needs go in the order of the fields, each list as typed.
BudgetScreen MakeBudgetScreen(const Calculator& calc, const BudgetFields& fields);

// The fields as a link's query carries them, "bus=20:25;uart=115200:0.5;
// flash", decimals with '.' whatever `sep` the fields were typed with; and
// back, none for a text that is no such list (an unknown or repeated key).
std::string BudgetLinkText(const BudgetFields& fields, char sep);
std::optional<BudgetFields> ReadBudgetLinkText(std::string_view text, char sep);

} // namespace k7
