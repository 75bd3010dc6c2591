// SPDX-License-Identifier: MIT
// `target`: for a wanted bus clock, the nearest bus choice of every candidate
// oscillator, best first.

#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/core/convert.h"
#include "k7/core/oscillators.h"
#include "k7/core/registers.h"
#include "k7/store/custom_store.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace k7::cli {
namespace {

struct Candidate {
    std::string text; // what --osc takes to search the same frequency
    float osc;
    std::string_view source;
};

struct Hit {
    std::size_t candidate;
    std::size_t position; // in the bus list, from 0
    PllSolution setting;
    double error; // achieved minus wanted bus clock, MHz
};

class CandidateList {
public:
    explicit CandidateList(McuFamily family) : family_(family) {}

    // Entries of the window's oscillator list from `from` on, each searched
    // at its text as the window searches it. K7M lists its internal
    // reference, 1 MHz, first in either mode.
    void AddListed(const std::vector<std::string>& texts, std::size_t from,
                   std::string_view source) {
        for (std::size_t i = from; i < texts.size(); ++i) {
            const bool internal = family_ == kK7M && i == 0;
            Add(texts[i], *TextToSingle(texts[i], kSep), internal ? "internal" : source);
        }
    }

    // The same frequency searched twice would give the same row twice: only
    // its first text is kept.
    void Add(std::string text, float osc, std::string_view source) {
        if (seen_.insert(osc).second) {
            list_.push_back({std::move(text), osc, source});
        }
    }

    const std::vector<Candidate>& Get() const { return list_; }

private:
    McuFamily family_;
    std::vector<Candidate> list_;
    std::unordered_set<float> seen_;
};

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string RangeText(float lo, float hi) {
    return ClockText(lo) + " to " + ClockText(hi) + " MHz";
}

std::vector<Candidate> Candidates(McuFamily family, const TargetOptions& options) {
    const auto profile = ProfileFor(family);
    const std::string& which = options.oscillators;
    CandidateList candidates(family);
    if (which == "standard" || which == "custom" || which == "integer" || which == "all") {
        const CustomOscillatorTable none{};
        const auto standard = FillCrystalList(profile, false, none, kSep);
        if (which == "standard" || which == "all") {
            candidates.AddListed(standard, 0, "standard");
        }
        if (which == "custom" || which == "all") {
            // The user's values follow the table's in the full list.
            const auto custom = LoadCustomOscillators(options.customFile);
            candidates.AddListed(FillCrystalList(profile, false, custom, kSep), standard.size(),
                                 "custom");
            if (which == "custom" && candidates.Get().empty()) {
                throw UsageError("no candidate oscillators: " + options.customFile +
                                 " holds no frequency in the " + std::string(FamilyName(family)) +
                                 " oscillator range " + RangeText(profile.OscMin, profile.OscMax));
            }
        }
        if (which == "integer" || which == "all") {
            candidates.AddListed(FillCrystalList(profile, true, none, kSep), 0, "integer");
        }
        return candidates.Get();
    }
    if (Trimmed(which).empty()) {
        throw UsageError("--oscillators is empty: give standard, custom, integer, all or a "
                         "comma-separated list such as 4,8,12.288");
    }
    std::size_t begin = 0;
    while (begin <= which.size()) {
        const auto end = std::min(which.find(',', begin), which.size());
        const auto text = Trimmed(std::string_view(which).substr(begin, end - begin));
        const float osc = ParseFrequency(text, "--oscillators item");
        candidates.Add(text, osc, "list");
        begin = end + 1;
    }
    return candidates.Get();
}

double ParseTolerance(const std::string& text) {
    const auto value = TextToExtended(text, kSep);
    if (!value || !std::isfinite(static_cast<double>(*value))) {
        throw UsageError("--tolerance-ppm '" + text + "' is not a finite decimal number");
    }
    if (*value < 0) {
        throw UsageError("--tolerance-ppm " + text + " is negative: give 0 for exact hits only");
    }
    return static_cast<double>(*value);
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

int RunTarget(const TargetOptions& options, std::ostream& out, std::ostream& err) {
    const auto family = ParseFamily(options.family);
    const auto profile = ProfileFor(family);
    const float wanted = ParseFrequency(options.bus, "--bus");
    if (wanted < profile.BusMin || wanted > profile.BusMax) {
        throw UsageError("--bus " + options.bus + " is outside the " +
                         std::string(FamilyName(family)) + " bus range " +
                         RangeText(profile.BusMin, profile.BusMax));
    }
    const auto tolerance =
        options.tolerancePpm ? std::optional(ParseTolerance(*options.tolerancePpm)) : std::nullopt;
    if (options.limit && *options.limit < 1) {
        throw UsageError("--limit " + std::to_string(*options.limit) + " must be at least 1");
    }
    const auto candidates = Candidates(family, options);
    if (candidates.empty()) {
        throw UsageError("no candidate oscillators for " + std::string(FamilyName(family)));
    }

    // Only the clocks take part in the choice; texts are made for the rows
    // that are printed, not for every choice of every search.
    std::vector<Hit> hits;
    hits.reserve(candidates.size());
    // Only list items can lack settings: the list ranges keep to frequencies
    // that have them. They are named once, on stderr.
    std::string skipped;
    SearchResult search;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        SearchSolutionsInto(profile, candidates[c].osc, search);
        if (search.BusChoices.empty()) {
            skipped += (skipped.empty() ? "" : ", ") + candidates[c].text;
            continue;
        }
        const auto k = NearestChoice(search.BusChoices, wanted);
        const auto& s = search.BusChoices[k];
        hits.push_back({c, k, s, static_cast<double>(s.Fbus) - wanted});
    }
    if (hits.empty()) {
        throw UsageError("none of the " + std::to_string(candidates.size()) +
                         " candidate oscillators has a valid " + std::string(FamilyName(family)) +
                         " setting");
    }
    if (!skipped.empty()) {
        err << "k7pll: no valid " << FamilyName(family) << " setting, skipped: " << skipped << '\n';
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return std::abs(a.error) < std::abs(b.error);
    });
    const Hit nearest = hits.front();
    if (tolerance) {
        std::erase_if(hits,
                      [&](const Hit& h) { return std::abs(Ppm(h.error, wanted)) > *tolerance; });
    }
    if (options.limit && hits.size() > static_cast<unsigned long long>(*options.limit)) {
        hits.resize(static_cast<std::size_t>(*options.limit));
    }

    Table table;
    table.columns = {"osc",     "source", "bus",      "index",     "synr", "refdv",
                     "postdiv", "fbus",   "error_hz", "error_ppm", "fvco", "fref"};
    for (std::size_t r = 0; r < hits.size(); ++r) {
        const auto& h = hits[r];
        const auto& c = candidates[h.candidate];
        auto view = EvaluateSetting(family, c.osc, h.setting, kSep).View;
        table.rows.push_back(
            {c.text, std::string(c.source), BusChoiceText(h.setting.Fbus, kSep),
             static_cast<long long>(h.position + 1), static_cast<long long>(h.setting.Synr),
             static_cast<long long>(h.setting.Refdv), static_cast<long long>(h.setting.Postdiv),
             h.setting.Fbus, Fixed{h.error * 1e6, 3}, Fixed{Ppm(h.error, wanted), 3},
             std::move(view.FvcoText), std::move(view.FrefText)});
        table.positions.push_back(r + 1);
    }
    WriteTable(table, options.format, out);
    if (hits.empty()) {
        err << "k7pll: no oscillator within " << *options.tolerancePpm << " ppm of " << options.bus
            << " MHz; nearest: " << candidates[nearest.candidate].text << " gives "
            << BusChoiceText(nearest.setting.Fbus, kSep) << " MHz ("
            << FixedText(Ppm(nearest.error, wanted), 3) << " ppm)\n";
        return 1;
    }
    return 0;
}

} // namespace k7::cli
