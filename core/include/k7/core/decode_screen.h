// SPDX-License-Identifier: MIT
#pragma once
// What the decode tool shows for the fields as typed: the labelled lines
// k7pll decode prints, the FDIV warning or NVM note, and whether the
// setting lies inside the family's limits, finished in the calculator's
// separator; or the refusal and the field it names.

#include "k7/core/calculator.h"
#include "k7/core/decode.h"
#include "k7/core/family.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace k7 {

struct DecodeFields {
    McuFamily Family = McuFamily::K7RA;
    std::string Osc; // MHz
    std::string Synr, Refdv, Postdiv;
};

struct DecodeScreen {
    enum class Field : std::uint8_t { None, Osc, Synr, Refdv, Postdiv };

    std::string Title;   // the tool's caption
    std::string RunText; // the word on the button that decodes
    // The typed fields' labels: the family, the oscillator, the three bytes.
    std::string FamilyLabel, OscLabel, SynrLabel, RefdvLabel, PostdivLabel;
    std::string OscPlaceholder;  // "12.0000"
    std::string BytePlaceholder; // what a register field takes
    std::array<std::string, 2> Headers;
    std::vector<DecodeLine> Lines; // none after a refusal
    std::string Notice;            // under the lines; empty for none
    // "Inside the family's limits.", "Outside ...", or the refusal.
    std::string Status;
    Field Bad = Field::None;
    bool Inside = false;
};

// The labels, placeholders and headers, before a decode.
DecodeScreen MakeDecodeScreen(const Calculator& calc);
DecodeScreen MakeDecodeScreen(const Calculator& calc, const DecodeFields& fields);

} // namespace k7
