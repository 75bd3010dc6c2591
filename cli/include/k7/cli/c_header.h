// SPDX-License-Identifier: MIT
#pragma once
// One bus choice as a C header fragment, for pasting into firmware.

#include "k7/cli/choice.h"

#include <cstddef>
#include <iosfwd>

namespace k7::cli {

// #defines K7_PLL_SYNR, K7_PLL_REFDV and K7_PLL_POSTDIV (the bytes as the
// window shows them, range fields merged) and K7_PLL_FDIV (left out below a
// bus clock of 1 MHz, where there is none), after a comment that records
// what they were computed for and any FDIV warning or NVM note.
// `index` is the position of the choice in `choice.search.BusChoices`.
void WriteCHeader(const OscillatorChoice& choice, std::size_t index, std::ostream& out);

} // namespace k7::cli
