// SPDX-License-Identifier: MIT
#pragma once
// The calculator's process-wide state, in one plain object that the main
// window owns. Initial values agree with the designed state of the window:
// K7RA selected, integer-only mode ticked.

#include "k7/core/family.h"
#include "k7/core/oscillators.h"
#include "k7/core/registers.h"
#include "k7/core/search.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

struct CalcState {
    FamilyProfile Profile = InitialProfile();
    bool IntegerOnly = true;

    // The last oscillator search.
    float OscFreq = 0.0f;
    SearchResult Search;

    CustomOscillatorTable CustomOscillators{};
};

// The oscillator list for the state's family and mode.
std::vector<std::string> FillCrystalList(const CalcState& state, char sep);

struct OscillatorChoice {
    std::vector<std::string_view> Notices; // to show, in order, before the list fills
    std::vector<std::string> BusTexts;     // one item per BusChoices entry
};

// Reads the oscillator list text, runs the search for it and keeps the result
// in the state. Returns nothing when the text is not a number.
std::optional<OscillatorChoice> OscillatorChosen(CalcState& state, std::string_view text, char sep);

// Evaluates BusChoices[index] of the last search.
RegisterSettings ChooseSetting(const CalcState& state, std::size_t index, char sep);
inline RegisterSettingsView ComputeRegisterSettings(const CalcState& state, std::size_t index,
                                                    char sep) {
    return ChooseSetting(state, index, sep).View;
}

} // namespace k7
