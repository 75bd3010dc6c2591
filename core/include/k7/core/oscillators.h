// SPDX-License-Identifier: MIT
#pragma once
// The oscillator list and the built-in crystal table.

#include "k7/core/family.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace k7 {

inline constexpr std::size_t kStandardCrystalCount = 363; // 362 crystals and a closing 0
inline constexpr std::size_t kCustomOscillatorCount = 100;

extern const std::array<float, kStandardCrystalCount> StandardCrystals;

using CustomOscillatorTable = std::array<float, kCustomOscillatorCount>;

// The list text of a frequency: five places, four decimals shown ("12.2880").
std::string OscillatorText(double value, char sep);

// The oscillator list for the family and mode, in the order it is shown:
// whole megahertz only, or the built-in table followed by the user's values,
// each inside the family's oscillator range.
std::vector<std::string> FillCrystalList(const FamilyProfile& profile, bool integerOnly,
                                         std::span<const float, kCustomOscillatorCount> custom,
                                         char sep);

} // namespace k7
