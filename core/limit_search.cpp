// SPDX-License-Identifier: MIT
#include "k7/core/limit_search.h"

#include "limit_bounds.h"

namespace k7 {

using namespace limits_detail;

// Runs the PLL search with the user's limits in place of the family's own. LimitedProfile copies
// the family's profile and replaces its six range fields with the bounds in force; both search
// functions pass that copy to the ordinary search and then drop settings whose SYNR exceeds
// kDividerFieldMax.
FamilyProfile LimitedProfile(McuFamily family, const ExpertLimits& limits) {
    const auto own = ProfileFor(family);
    auto profile = own;
    const auto vco = InForce(own, limits, LimitKind::Vco);
    const auto ref = InForce(own, limits, LimitKind::Ref);
    const auto bus = InForce(own, limits, LimitKind::Bus);
    profile.VcoMin = vco.Min;
    profile.VcoMax = vco.Max;
    profile.RefMin = ref.Min;
    profile.RefMax = ref.Max;
    profile.BusMin = bus.Min;
    profile.BusMax = bus.Max;
    return profile;
}

// Compares the resulting profiles, not whether limits were given: a typed bound equal to the
// family's own counts as no change.
bool LimitsChanged(McuFamily family, const ExpertLimits& limits) {
    return LimitedProfile(family, limits) != ProfileFor(family);
}

namespace {

template <typename Settings> void DropWideDividers(Settings& settings) {
    // The first setting of a bus clock's run has the run's smallest SYNR, so
    // a bus choice dropped here had no setting that fits.
    std::erase_if(settings, [](const PllSolution& s) { return s.Synr > kDividerFieldMax; });
}

} // namespace

SearchResult SearchWithinLimits(McuFamily family, const ExpertLimits& limits, float oscFreq) {
    auto result = SearchSolutions(LimitedProfile(family, limits), oscFreq);
    // Both lists need the same cut, or a setting could be offered in one that the other has
    // dropped.
    DropWideDividers(result.Solutions);
    DropWideDividers(result.BusChoices);
    return result;
}

void SearchBusChoicesWithinLimits(McuFamily family, const ExpertLimits& limits, float oscFreq,
                                  std::vector<PllSolution>& choices) {
    SearchBusChoicesInto(LimitedProfile(family, limits), oscFreq, choices);
    DropWideDividers(choices);
}

} // namespace k7
