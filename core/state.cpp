// SPDX-License-Identifier: MIT
#include "k7/core/state.h"

#include "k7/core/convert.h"

namespace k7 {

// Carries a CalcState through the calculator's steps. OscillatorChosen must run first: it stores
// the frequency and fills the search result, from which ChooseSetting then evaluates one entry.
std::vector<std::string> FillCrystalList(const CalcState& state, char sep) {
    return FillCrystalList(state.Profile, state.IntegerOnly, state.CustomOscillators, sep);
}

std::optional<OscillatorChoice> OscillatorChosen(CalcState& state, std::string_view text,
                                                 char sep) {
    const auto osc = TextToSingle(text, sep);
    if (!osc) {
        // Unreadable text leaves the state as it was, with the earlier frequency and search still
        // matching.
        return std::nullopt;
    }
    state.OscFreq = *osc;
    OscillatorChoice choice;
    choice.Notices = OscillatorNotices(state.Profile.McuFamily, state.OscFreq);
    SearchSolutionsInto(state.Profile, state.OscFreq, state.Search);
    // The texts keep the order of BusChoices, so a position in this list is the index
    // ChooseSetting takes.
    choice.BusTexts = BusChoiceTexts(state.Search.BusChoices, sep);
    return choice;
}

// An index past the current choices makes at() throw std::out_of_range.
RegisterSettings ChooseSetting(const CalcState& state, std::size_t index, char sep) {
    return EvaluateSetting(state.Profile.McuFamily, state.OscFreq,
                           state.Search.BusChoices.at(index), sep);
}

} // namespace k7
