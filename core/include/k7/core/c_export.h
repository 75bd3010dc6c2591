// SPDX-License-Identifier: MIT
#pragma once
// One bus choice as a C header fragment, for pasting into firmware.

#include "k7/core/decode.h"
#include "k7/core/family.h"
#include "k7/core/search.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace k7 {

// The oscillator as the header records it: the list text ("4.0000") when it
// reads back as the same value, else the nine digits that do.
std::string OscillatorRecord(float osc);

// #defines K7_PLL_SYNR, K7_PLL_REFDV and K7_PLL_POSTDIV (the bytes as the
// window shows them, range fields merged) and K7_PLL_FDIV (left out below a
// bus clock of 1 MHz, where there is none), after a comment that records
// what they were computed for and any FDIV warning or NVM note. Numbers use
// '.' whatever the locale, as C does. `index` is the position of the choice
// in `busChoices`, the bus list of `osc` for `family`; throws
// std::out_of_range when there is none.
std::string CHeaderText(McuFamily family, float osc, std::span<const PllSolution> busChoices,
                        std::size_t index);

// What a header written by CHeaderText records: the family, the oscillator
// (its text and the frequency it reads as) and the three register bytes.
struct CHeaderSetting {
    McuFamily Family;
    std::string OscText;
    float Osc;
    RegisterBytes Bytes;
};

struct CHeaderReading {
    std::optional<CHeaderSetting> Setting;
    std::string Error; // why there is none, naming the line or name at fault
};

// Reads the comment's family and oscillator lines and the three register
// #defines back from a header CHeaderText wrote; the other lines, and
// K7_PLL_FDIV, which follows from the rest, are not read. Each of the five
// must appear once; a #define's value may be decimal or 0x hexadecimal.
CHeaderReading ReadCHeader(std::string_view text);

} // namespace k7
