// SPDX-License-Identifier: MIT
#include "k7/core/limits_tool.h"

#include "k7/core/breaches.h"
#include "k7/core/c_export.h"
#include "k7/core/limit_texts.h"
#include "k7/core/oscillators.h"

namespace k7 {

// Holds the inputs of the expert-limits search (family, oscillator, limits) together with its
// results. Each change of input runs Search, which rebuilds choices, texts, index and breaches as
// one set, so a position means the same bus clock in all of them. Search also forgets the chosen
// bus, so ChooseBus must follow it.
void LimitsTool::SetOscillator(McuFamily family, std::optional<float> osc) {
    family_ = family;
    osc_ = osc;
    Search();
}

LimitsCheck LimitsTool::SetLimits(const ExpertLimits& limits) {
    open_ = true;
    // Limits that fail the check are kept as well; the search then yields no choices, and a later
    // change of family can make them valid.
    limits_ = limits;
    Search();
    return Check();
}

LimitsCheck LimitsTool::Check() const {
    return CheckLimits(family_, limits_, kLimitSubjects, sep_);
}

std::string LimitsTool::Line() const {
    return Check().Bad ? std::string() : LimitsLine(family_, limits_, sep_);
}

// The limits stay stored; only the results are emptied.
void LimitsTool::Close() {
    open_ = false;
    Search();
}

void LimitsTool::Search() {
    bus_.reset();
    choices_.clear();
    // Checked against the family of now: ranges that held for one family
    // may run backwards for the next.
    if (open_ && osc_ && !Check().Bad) {
        SearchBusChoicesWithinLimits(family_, limits_, *osc_, choices_);
    }
    texts_ = BusChoiceTexts(choices_, sep_);
    index_ = BusTextIndex(texts_);
    breaches_.clear();
    breaches_.reserve(choices_.size());
    for (const auto& s : choices_) {
        // The oscillator is set whenever this loop runs, because choices_ is filled only under the
        // osc_ test above.
        breaches_.push_back(SettingBreaches(family_, *osc_, s));
    }
}

// Searches anew, since the tool keeps only the bus choices and not the full settings.
SearchResult LimitsTool::Settings() const {
    if (!open_ || !osc_ || Check().Bad) {
        return {};
    }
    return SearchWithinLimits(family_, limits_, *osc_);
}

std::string LimitsTool::EntryText(std::size_t index) const {
    const auto breaches = BreachText(breaches_.at(index));
    return breaches.empty() ? texts_.at(index) : texts_.at(index) + "  breaks " + breaches;
}

std::string LimitsTool::Heading() const {
    if (!osc_) {
        return std::string(kLimitsNoOscillator);
    }
    return std::string(FamilyName(family_)) + ", oscillator " + OscillatorText(*osc_, sep_) +
           " MHz";
}

BusLookup LimitsTool::FindBus(std::string_view text) const {
    return LookupBus(choices_, index_, text, sep_);
}

RegisterSettings LimitsTool::ChooseBus(std::size_t index) {
    // Evaluated before bus_ is set: an index out of range throws in at() and leaves the earlier
    // choice as it was.
    auto settings = EvaluateSetting(family_, *osc_, choices_.at(index), sep_);
    bus_ = index;
    return settings;
}

std::string LimitsTool::BusLink(std::size_t index) const {
    return BusLinkText(choices_, texts_, index_, index);
}

std::string LimitsTool::CHeader(std::size_t index) const {
    return CHeaderText(family_, *osc_, {choices_, texts_, index_}, index, limits_);
}

} // namespace k7
