// SPDX-License-Identifier: MIT
// `alternatives`: every setting that gives one bus clock, not only the one
// the window keeps, with how close each runs to the family's limits.

#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/core/decimal.h"
#include "k7/core/registers.h"

#include <algorithm>
#include <numeric>
#include <ostream>
#include <vector>

namespace k7::cli {
namespace {

// The VCO and the reference scale with the oscillator, so this is how far
// (in percent) the oscillator may drift before the value leaves its limits:
// the distance to the nearer limit as a share of the value.
double MarginPercent(float value, float lo, float hi) {
    const double v = value;
    return std::min(v - lo, static_cast<double>(hi) - v) / v * 100.0;
}

struct Alternative {
    PllSolution setting;
    RegisterSettings registers;
};

} // namespace

int RunAlternatives(const AlternativesOptions& options, std::ostream& out, std::ostream& err) {
    if ((options.bus ? 1 : 0) + (options.index ? 1 : 0) != 1) {
        throw UsageError("alternatives needs exactly one of --bus and --index");
    }
    const auto choice = ChooseOscillator(options.family, options.osc);
    const auto& choices = choice.search.BusChoices;
    const auto texts = BusChoiceTexts(choices, kSep);
    const auto k = options.index ? SelectByIndex(choices.size(), *options.index)
                                 : SelectByBus(choices, texts, *options.bus);

    // Settings of one clock are adjacent and already in the window's order,
    // whose first is the one the window keeps.
    const auto& all = choice.search.Solutions;
    const auto [first, last] = std::equal_range(
        all.begin(), all.end(), choices[k],
        [](const PllSolution& a, const PllSolution& b) { return a.Fbus < b.Fbus; });
    std::vector<Alternative> alternatives;
    for (auto it = first; it != last; ++it) {
        alternatives.push_back({*it, EvaluateSetting(choice.family, choice.osc, *it, kSep)});
    }

    std::vector<std::size_t> order(alternatives.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (options.prefer) {
        const auto vco = [&](std::size_t i) { return alternatives[i].registers.VcoFreq; };
        const auto ref = [&](std::size_t i) { return alternatives[i].registers.RefFreq; };
        const auto& prefer = *options.prefer;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (prefer == "low-vco") {
                return vco(a) < vco(b);
            }
            if (prefer == "high-vco") {
                return vco(a) > vco(b);
            }
            return ref(a) > ref(b);
        });
    }

    const auto profile = ProfileFor(choice.family);
    // The internal reference has no reference divider and no reference limit.
    const bool internalReference = choice.family == kK7M && choice.osc == 1.0f;
    Table table;
    table.columns = {"bus",       "synr",      "refdv",      "postdiv",    "syn",
                     "ref",       "post",      "fvco",       "fref",       "lock",
                     "vco_range", "ref_range", "vco_margin", "ref_margin", "mark"};
    for (std::size_t r = 0; r < order.size(); ++r) {
        const auto i = order[r];
        const auto& s = alternatives[i].setting;
        const auto& rs = alternatives[i].registers;
        std::string mark = i == 0 ? "kept" : "";
        if (options.prefer && r == 0) {
            mark += mark.empty() ? "best" : " best";
        }
        table.rows.push_back(
            {texts[k], static_cast<long long>(s.Synr), static_cast<long long>(s.Refdv),
             static_cast<long long>(s.Postdiv), rs.View.SynText, rs.View.RefText, rs.View.PostText,
             rs.View.FvcoText, rs.View.FrefText, rs.View.LockTimeText,
             HexByteText(VcoRangeField(rs.VcoFreq)), HexByteText(RefRangeField(rs.RefFreq)),
             Fixed{MarginPercent(rs.VcoFreq, profile.VcoMin, profile.VcoMax), 2},
             internalReference
                 ? Cell{NotApplicable{}}
                 : Cell{Fixed{MarginPercent(rs.RefFreq, profile.RefMin, profile.RefMax), 2}},
             std::move(mark)});
        table.positions.push_back(i + 1);
    }
    WriteNotices(choice, err);
    WriteTable(table, options.format, out);
    return 0;
}

} // namespace k7::cli
