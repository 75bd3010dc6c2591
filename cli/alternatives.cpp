// SPDX-License-Identifier: MIT
// `alternatives`: every setting that gives one bus clock, not only the one
// the window keeps, with how close each runs to the family's limits.

#include "k7/core/alternatives.h"
#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/core/decimal.h"

#include <ostream>

namespace k7::cli {

int RunAlternatives(const AlternativesOptions& options, std::ostream& out, std::ostream& err) {
    if ((options.bus ? 1 : 0) + (options.index ? 1 : 0) != 1) {
        throw UsageError("alternatives needs exactly one of --bus and --index");
    }
    const auto choice = ChooseOscillator(options.family, options.osc);
    const auto& choices = choice.search.BusChoices;
    const auto texts = BusChoiceTexts(choices, kSep);
    const auto k = options.index ? SelectByIndex(choices.size(), *options.index)
                                 : SelectByBus(choices, texts, *options.bus);
    const auto order = options.prefer
                           ? PreferOrderFromName(*options.prefer).value_or(PreferOrder::Window)
                           : PreferOrder::Window;

    Table table;
    table.columns = {"bus",       "synr",      "refdv",      "postdiv",    "syn",
                     "ref",       "post",      "fvco",       "fref",       "lock",
                     "vco_range", "ref_range", "vco_margin", "ref_margin", "mark"};
    for (auto& a : ListAlternatives(choice.family, choice.osc, choice.search, k, order, kSep)) {
        const auto& s = a.Setting;
        auto& v = a.Registers.View;
        std::string mark = a.Kept ? "kept" : "";
        if (a.Best) {
            mark += mark.empty() ? "best" : " best";
        }
        table.rows.push_back(
            {texts[k], static_cast<long long>(s.Synr), static_cast<long long>(s.Refdv),
             static_cast<long long>(s.Postdiv), std::move(v.SynText), std::move(v.RefText),
             std::move(v.PostText), std::move(v.FvcoText), std::move(v.FrefText),
             std::move(v.LockTimeText), HexByteText(a.VcoRange), HexByteText(a.RefRange),
             Fixed{a.VcoMarginPercent, 2},
             a.RefMarginPercent ? Cell{Fixed{*a.RefMarginPercent, 2}} : Cell{NotApplicable{}},
             std::move(mark)});
        table.positions.push_back(a.WindowPosition + 1);
    }
    WriteNotices(choice, err);
    WriteTable(table, options.format, out);
    return 0;
}

} // namespace k7::cli
