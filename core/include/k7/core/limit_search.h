// SPDX-License-Identifier: MIT
#pragma once
// The search under expert limits.

#include "k7/core/family.h"
#include "k7/core/limits.h"
#include "k7/core/search.h"

#include <vector>

namespace k7 {

// The family's profile with the given sides of the ranges in place of the
// family's own. REFDV and POSTDIV keep the family's maxima.
FamilyProfile LimitedProfile(McuFamily family, const ExpertLimits& limits);

// Whether the limits in force differ from the family's own.
bool LimitsChanged(McuFamily family, const ExpertLimits& limits);

// SYNR and REFDV carry their dividers in bits 5..0.
inline constexpr unsigned kDividerFieldMax = 63;

// The search under the limits, without the settings whose SYNR divider
// would not fit its six bits (the family's limits never reach one; wider
// limits may). Under the family's own limits this is SearchSolutions.
SearchResult SearchWithinLimits(McuFamily family, const ExpertLimits& limits, float oscFreq);
void SearchBusChoicesWithinLimits(McuFamily family, const ExpertLimits& limits, float oscFreq,
                                  std::vector<PllSolution>& choices);

} // namespace k7
