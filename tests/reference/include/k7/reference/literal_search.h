// SPDX-License-Identifier: MIT
#pragma once
// A deliberately literal model of the PLL search: fixed 524288-record tables
// zero-filled on every call, a Hoare quicksort, the two 1000-pass tie-break
// sequences and texts from printf. It is the yardstick for the benchmark and
// the independent model the tests hold the fast search against.

#include "k7/core/family.h"
#include "k7/core/search.h"

#include <cstddef>
#include <string>
#include <vector>

namespace k7::reference {

struct LiteralSearch {
    static constexpr std::size_t kCapacity = 524288;

    LiteralSearch();
    // Runs the search; `earlyStop` ends a tie-break sequence at its first pass
    // without a swap (same table, much faster).
    void Run(const FamilyProfile& profile, float oscFreq, bool earlyStop);

    std::vector<PllSolution> solutions; // zero record at 0, settings from 1
    std::vector<PllSolution> busChoices;
    std::size_t solutionCount = 0;
    std::size_t busChoiceCount = 0;
};

// Bus-list text through snprintf("%.17e") and integer digit arithmetic.
std::string PrintfBusChoiceText(float fbus);

} // namespace k7::reference
