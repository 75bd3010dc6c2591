// SPDX-License-Identifier: MIT
#include "k7/core/target.h"

#include "k7/core/breaches.h"
#include "k7/core/limit_search.h"
#include "k7/core/limits.h"

#include "k7/core/convert.h"
#include "k7/core/decimal.h"
#include "k7/core/registers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace k7 {
namespace {

constexpr std::array<std::pair<CandidateSource, std::string_view>, 5> kSourceNames{{
    {CandidateSource::Standard, "standard"},
    {CandidateSource::Custom, "custom"},
    {CandidateSource::Integer, "integer"},
    {CandidateSource::Internal, "internal"},
    {CandidateSource::List, "list"},
}};

// Entries of an oscillator list from `from` on. K7M lists its internal
// reference, 1 MHz, first in either mode.
void AddListed(std::vector<CandidateOscillator>& list, McuFamily family,
               const std::vector<std::string>& texts, std::size_t from, CandidateSource source,
               char sep) {
    for (std::size_t i = from; i < texts.size(); ++i) {
        // List texts are written by the calculator itself and always read back.
        const float osc = TextToSingle(texts[i], sep).value_or(0.0f);
        const bool internal = UsesInternalReference(family, osc);
        AddCandidate(list, {texts[i], osc, internal ? CandidateSource::Internal : source});
    }
}

// The bus clocks ascend, so the nearest is one of the two around the wanted
// clock. Both differences are exact in double (two single-precision values
// within the bus range), so a tie is a real tie; it goes to the lower clock,
// which never runs the part faster than asked.
std::size_t NearestChoice(const std::vector<PllSolution>& choices, float wanted) {
    const auto above = static_cast<std::size_t>(
        std::lower_bound(choices.begin(), choices.end(), wanted,
                         [](const PllSolution& c, float v) { return c.Fbus < v; }) -
        choices.begin());
    if (above == choices.size()) {
        return above - 1;
    }
    if (above == 0 || choices[above].Fbus == wanted) {
        return above;
    }
    const double below = static_cast<double>(wanted) - choices[above - 1].Fbus;
    const double over = static_cast<double>(choices[above].Fbus) - wanted;
    return over < below ? above : above - 1;
}

double Ppm(double errorMhz, float wanted) {
    return errorMhz / wanted * 1e6;
}

} // namespace

std::string_view CandidateSourceName(CandidateSource source) {
    for (const auto& [s, name] : kSourceNames) {
        if (s == source) {
            return name;
        }
    }
    return "list";
}

bool AddCandidate(std::vector<CandidateOscillator>& list, CandidateOscillator candidate) {
    // A few hundred candidates at most: a linear look costs less than the
    // search that follows for any one of them.
    if (std::any_of(list.begin(), list.end(),
                    [&](const CandidateOscillator& c) { return c.Osc == candidate.Osc; })) {
        return false;
    }
    list.push_back(std::move(candidate));
    return true;
}

std::vector<CandidateOscillator>
ListedCandidates(McuFamily family, CandidateLists lists,
                 std::span<const float, kCustomOscillatorCount> custom, char sep) {
    const auto profile = ProfileFor(family);
    const CustomOscillatorTable none{};
    const auto standard = FillCrystalList(profile, false, none, sep);
    std::vector<CandidateOscillator> list;
    if (lists.Standard) {
        AddListed(list, family, standard, 0, CandidateSource::Standard, sep);
    }
    if (lists.Custom) {
        // The user's values follow the table's in the full list.
        AddListed(list, family, FillCrystalList(profile, false, custom, sep), standard.size(),
                  CandidateSource::Custom, sep);
    }
    if (lists.Integer) {
        AddListed(list, family, FillCrystalList(profile, true, none, sep), 0,
                  CandidateSource::Integer, sep);
    }
    return list;
}

bool InBusRange(const FamilyProfile& profile, float fbus) {
    return profile.BusMin <= fbus && fbus <= profile.BusMax;
}

TargetFields ReadTargetFields(const FamilyProfile& profile, std::string_view busText,
                              std::string_view toleranceText, char sep) {
    TargetFields fields;
    const auto wanted = TextToSingle(busText, sep);
    if (!wanted || !std::isfinite(*wanted) || !InBusRange(profile, *wanted)) {
        std::string from = ClockText(profile.BusMin);
        std::string to = ClockText(profile.BusMax);
        std::replace(from.begin(), from.end(), '.', sep);
        std::replace(to.begin(), to.end(), '.', sep);
        fields.Bad = TargetFields::Field::Bus;
        fields.Error = "Give a bus clock from " + from + " to " + to + " MHz.";
        return fields;
    }
    fields.Wanted = *wanted;
    if (toleranceText.find_first_not_of(" \t") != std::string_view::npos) {
        const auto ppm = TextToExtended(toleranceText, sep);
        if (!ppm || !std::isfinite(static_cast<double>(*ppm)) || *ppm < 0) {
            fields.Bad = TargetFields::Field::Tolerance;
            fields.Error = "Give a tolerance of 0 ppm or more, or none.";
            return fields;
        }
        fields.TolerancePpm = static_cast<double>(*ppm);
    }
    return fields;
}

TargetResult FindTarget(McuFamily family, float wanted,
                        std::span<const CandidateOscillator> candidates,
                        std::optional<double> tolerancePpm, std::optional<std::size_t> limit,
                        char sep, const ExpertLimits& limits) {
    TargetResult result;
    // Only the clocks take part in the choice; texts are made for the rows
    // that are kept, not for every choice of every search.
    std::vector<TargetRow>& rows = result.Rows;
    rows.reserve(candidates.size());
    std::vector<PllSolution> choices;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        SearchBusChoicesWithinLimits(family, limits, candidates[c].Osc, choices);
        if (choices.empty()) {
            result.Skipped.push_back(c);
            continue;
        }
        const auto k = NearestChoice(choices, wanted);
        const auto& s = choices[k];
        const double error = static_cast<double>(s.Fbus) - wanted;
        rows.push_back({c, {}, k, s, error, Ppm(error, wanted), {}, {}, {}, 0});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TargetRow& a, const TargetRow& b) {
        return std::abs(a.ErrorMhz) < std::abs(b.ErrorMhz);
    });
    const auto fill = [&](TargetRow& row) {
        const auto& c = candidates[row.Candidate];
        row.Oscillator = c;
        row.BusText = BusChoiceText(row.Setting.Fbus, sep);
        auto view = EvaluateSetting(family, c.Osc, row.Setting, sep).View;
        row.FvcoText = std::move(view.FvcoText);
        row.FrefText = std::move(view.FrefText);
        row.Breaches = SettingBreaches(family, c.Osc, row.Setting);
    };
    if (!rows.empty()) {
        result.Nearest = rows.front();
        fill(*result.Nearest);
    }
    if (tolerancePpm) {
        std::erase_if(rows,
                      [&](const TargetRow& r) { return std::abs(r.ErrorPpm) > *tolerancePpm; });
    }
    if (limit && rows.size() > *limit) {
        rows.resize(*limit);
    }
    for (auto& row : rows) {
        fill(row);
    }
    return result;
}

} // namespace k7
