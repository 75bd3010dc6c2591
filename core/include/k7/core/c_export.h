// SPDX-License-Identifier: MIT
#pragma once
// One bus choice as a C header fragment, for pasting into firmware.

#include "k7/core/choice.h"
#include "k7/core/decode.h"
#include "k7/core/family.h"
#include "k7/core/limits.h"
#include "k7/core/search.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// The oscillator as the header records it: the list text ("4.0000") when it
// reads back as the same value, else the nine digits that do.
std::string OscillatorRecord(float osc);

// An oscillator's bus list with its texts and their index, as the header
// names an entry of it.
struct BusList {
    const std::vector<PllSolution>& Choices;
    const std::vector<std::string>& Texts;
    const BusTextIndex& Index;
};

// The command line that writes the header again, "k7pll registers --family
// K7RA --osc 4.0000 --bus 48.00000 --format c": the oscillator as the header
// records it and the bus clock as a link writes it, each read back to the
// same value and entry, then the ranges given. `index` as for CHeaderText.
std::string CHeaderCommand(McuFamily family, float osc, const BusList& list, std::size_t index,
                           const ExpertLimits& limits = {});

// #defines K7_PLL_SYNR, K7_PLL_REFDV and K7_PLL_POSTDIV (the bytes as the
// window shows them, range fields merged) and K7_PLL_FDIV (left out below a
// bus clock of 1 MHz, where there is none), after a comment that records
// what they were computed for, the command line that writes them and any
// FDIV warning or NVM note. Numbers use '.' whatever the locale, as C does.
// `index` is the position of the choice in `list`, the bus list of
// `osc` for `family` under `limits`; throws std::out_of_range when there is
// none. Under changed limits the comment names them and what the setting
// breaks.
std::string CHeaderText(McuFamily family, float osc, const BusList& list, std::size_t index,
                        const ExpertLimits& limits = {});

// What a header written by CHeaderText records: the family, the oscillator
// (its text and the frequency it reads as) and the three register bytes.
struct CHeaderSetting {
    McuFamily Family;
    std::string OscText;
    float Osc;
    RegisterBytes Bytes;
    std::optional<std::uint8_t> Fdiv; // K7_PLL_FDIV, when the header defines it
};

struct CHeaderReading {
    std::optional<CHeaderSetting> Setting;
    std::string Error; // why there is none, naming the line or name at fault
};

// A C integer literal: decimal, octal after a leading 0, hexadecimal after
// 0x or 0X, with an optional u or U and l, L, ll or LL suffix in either
// order. Nothing for anything else. Values beyond 2^40 read as 2^40.
std::optional<std::uint64_t> CIntegerLiteral(std::string_view text);

// Reads the comment's family and oscillator lines and the register #defines
// back from a header CHeaderText wrote, as a C compiler reads the #defines:
// comments taken out, any blanks after '#' and between the words, integer
// literals by C's rules: lines end with LF, CR LF or a CR alone, "%:" is '#',
// a UTF-8 byte order mark before the first line is skipped. K7_PLL_FDIV is
// optional; the others must appear, and each once. What C reads otherwise
// than these plain lines (a condition, an #undef of these names, a macro
// with parameters, an expression, a line continuation, an #include, an
// #error, a directive C does not know, a comment never closed) is refused,
// naming it.
CHeaderReading ReadCHeader(std::string_view text);

} // namespace k7
