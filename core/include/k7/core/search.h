// SPDX-License-Identifier: MIT
#pragma once
// The PLL setting search for one oscillator frequency.

#include "k7/core/family.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

struct PllSolution {
    std::uint8_t Synr;
    std::uint8_t Refdv;
    std::uint8_t Postdiv;
    float Fbus;

    friend bool operator==(const PllSolution&, const PllSolution&) = default;
};

struct SearchResult {
    // Every valid setting, ascending by bus clock, then SYNR, then REFDV.
    std::vector<PllSolution> Solutions;
    // The first setting of each run of equal (single-precision) bus clocks:
    // item k of the bus list stands for BusChoices[k].
    std::vector<PllSolution> BusChoices;

    std::size_t SolutionCount() const { return Solutions.size(); }
    std::size_t BusChoiceCount() const { return BusChoices.size(); }
};

// Finds every setting inside the profile's limits for `oscFreq` (MHz). An
// oscillator of exactly 1 MHz is the K7M internal reference; for K7RA it has
// no settings. Runs for any value, inside the family's list range or not.
SearchResult SearchSolutions(const FamilyProfile& profile, float oscFreq);

// The same, reusing the vectors' storage of an earlier result.
void SearchSolutionsInto(const FamilyProfile& profile, float oscFreq, SearchResult& out);

// The bus choices alone, the same as SearchSolutions gives them, without the
// table of every setting: a process that lists them once touches a fraction
// of the memory.
void SearchBusChoicesInto(const FamilyProfile& profile, float oscFreq,
                          std::vector<PllSolution>& choices);

// The bus clock that a VCO frequency gives through POSTDIV, in the family's
// rule and with the search's own arithmetic (the internal reference follows
// the K7M rule).
float BusClock(McuFamily family, float vcoFreq, unsigned postdiv);

// The bus-list text of a bus clock: six places, five decimals shown.
std::string BusChoiceText(float fbus, char sep);
std::vector<std::string> BusChoiceTexts(const std::vector<PllSolution>& choices, char sep);

inline constexpr std::string_view kNoticeInternalReference =
    "1MHz valid for K7M Internal Reference (PEI mode) only!\n Use 4-16MHz crystal osc. in PEE "
    "mode.";
inline constexpr std::string_view kNoticeOscillatorRange =
    "NOTE:\nPlease keep the following frequency ranges:\n\nLCP-Pierce: 4 - 16MHz\nFS-Pierce:  2 - "
    "40MHz\nExt. clock:  2 - 50MHz(RA), 40MHz(RC)";

// The notices an oscillator choice shows before its search, in order.
std::vector<std::string_view> OscillatorNotices(McuFamily family, float oscFreq);

} // namespace k7
