// SPDX-License-Identifier: MIT
#pragma once
// One bus choice as a C header fragment, for pasting into firmware.

#include "k7/core/family.h"
#include "k7/core/search.h"

#include <cstddef>
#include <span>
#include <string>

namespace k7 {

// #defines K7_PLL_SYNR, K7_PLL_REFDV and K7_PLL_POSTDIV (the bytes as the
// window shows them, range fields merged) and K7_PLL_FDIV (left out below a
// bus clock of 1 MHz, where there is none), after a comment that records
// what they were computed for and any FDIV warning or NVM note. Numbers use
// '.' whatever the locale, as C does. `index` is the position of the choice
// in `busChoices`, the bus list of `osc` for `family`; throws
// std::out_of_range when there is none.
std::string CHeaderText(McuFamily family, float osc, std::span<const PllSolution> busChoices,
                        std::size_t index);

} // namespace k7
