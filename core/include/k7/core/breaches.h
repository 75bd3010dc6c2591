// SPDX-License-Identifier: MIT
#pragma once
// Which of the family's own limits a setting breaks: under expert limits
// a list may hold settings beyond the datasheet, and each says so.

#include "k7/core/family.h"
#include "k7/core/search.h"

#include <cstdint>
#include <string>

namespace k7 {

// What a setting breaks, one bit each.
enum Breach : std::uint8_t {
    kBreachVco = 1,      // the VCO outside the family's VCO range
    kBreachRef = 2,      // the reference outside the family's reference range
    kBreachBus = 4,      // the bus clock outside the family's bus range
    kBreachVcoField = 8, // the VCO in no band of the VCO-range field (written 0x00)
    kBreachRefField = 16 // the reference in no band of the reference-range field (0x00)
};

// The breaches of a setting found for `oscFreq` (K7M's internal reference
// has no reference limit and no reference field to break).
std::uint8_t SettingBreaches(McuFamily family, float oscFreq, const PllSolution& setting);

// "vco,vco-field", "" for none: the breaches' names, in the order of the bits.
std::string BreachText(std::uint8_t breaches);
// The same as a field of its own shows it (the window's and the page's
// Breaks, the C header's comment): "none" for none.
std::string BreachFieldText(std::uint8_t breaches);

} // namespace k7
