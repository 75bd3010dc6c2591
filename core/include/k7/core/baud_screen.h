// SPDX-License-Identifier: MIT
#pragma once
// What the baud tool shows for the calculator's chosen bus clock and the
// fields as typed: every text finished in the calculator's separator, and
// which field a refusal names.

#include "k7/core/calculator.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace k7 {

struct BaudFields {
    std::string Rates;        // "9600,19200"
    std::string Oversampling; // clocks per bit
    std::string DivisorMax;   // the largest divisor the UART takes
};

// The fields as the tool opens: the default rates, 16 and 8191.
BaudFields DefaultBaudFields();

struct BaudScreen {
    enum class Field : std::uint8_t { None, Rates, Oversampling, DivisorMax };

    std::string Title;    // "Baud rates at 24.00000 MHz"
    std::string BusLabel; // "Bus clock"
    std::string BusClock; // "24.00000 MHz"
    // The typed fields' labels, and what the table gives for them.
    std::string RatesLabel, OversamplingLabel, DivisorMaxLabel;
    std::string Hint;
    std::string RunText; // the word on the button that computes
    std::array<std::string, 4> Headers;
    // Rate, divisor, actual rate and error of each wanted rate; none after
    // a refusal.
    std::vector<std::array<std::string, 4>> Rows;
    // Why the fields give no table, as a sentence; empty when they do.
    std::string Message;
    Field Bad = Field::None;
};

BaudScreen MakeBaudScreen(const Calculator& calc, const BaudFields& fields);

} // namespace k7
