// SPDX-License-Identifier: MIT
// `alternatives`: every setting that gives one bus clock, not only the one
// the window keeps, with how close each runs to the family's limits.

#include "k7/core/alternatives.h"
#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/subcommand.h"
#include "k7/core/alternatives_screen.h"
#include "k7/core/breaches.h"
#include "k7/core/decimal.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

namespace k7::cli {
namespace {

// Lists the settings that give one bus clock, a row each, with their registers, their margins and
// a mark. The option parser fills the options, and the subcommand's callback hands them to
// RunAlternatives, whose result becomes the exit status. There the ChosenOscillator comes first,
// as the family, the oscillator, the settings and the bus position are all taken from it. The
// whole table is built before anything goes to out, so a UsageError raised on the way leaves no
// partial listing.
struct AlternativesOptions {
    std::string family;
    std::string osc;
    std::optional<std::string> bus;
    std::optional<std::string> index;  // decimal digits
    std::optional<std::string> prefer; // low-vco, high-vco or high-ref
    Format format = Format::Text;
    LimitOptions limits;
};

int RunAlternatives(const AlternativesOptions& options, std::ostream& out, std::ostream& err) {
    // Both given (2) and neither given (0) fail alike. The choice of k below relies on this:
    // without an index, bus holds a value.
    if ((options.bus ? 1 : 0) + (options.index ? 1 : 0) != 1) {
        throw UsageError("alternatives needs exactly one of --bus and --index");
    }
    ChosenOscillator chosen(options.family, options.osc, options.limits);
    const bool changed = chosen.Changed();
    const auto& texts = chosen.Texts();
    const auto k =
        options.index ? chosen.SelectIndex(*options.index) : chosen.SelectBus(*options.bus);
    // The option's check admits three names only; without --prefer, or for a name that
    // PreferOrderFromName does not know, the search order stands.
    const auto order = options.prefer
                           ? PreferOrderFromName(*options.prefer).value_or(PreferOrder::Search)
                           : PreferOrder::Search;

    Table table;
    table.columns = {"bus",       "synr",      "refdv",      "postdiv",    "syn",
                     "ref",       "post",      "fvco",       "fref",       "lock",
                     "vco_range", "ref_range", "vco_margin", "ref_margin", "mark"};
    // The same flag adds the cell to each row below; the two must stay together, or rows and
    // header differ in length (15 without, 16 with).
    if (changed) {
        table.columns.emplace_back("breaches");
    }
    for (auto& a : ListAlternatives(chosen.Family(), chosen.Oscillator(), chosen.Settings(), k,
                                    order, kSep)) {
        const auto& s = a.Setting;
        auto& v = a.Registers.View;
        // Cells are built from left to right, so AlternativeMark(a) runs after the view's texts
        // have been moved out and must not depend on them.
        table.rows.push_back(
            {texts[k], static_cast<long long>(s.Synr), static_cast<long long>(s.Refdv),
             static_cast<long long>(s.Postdiv), std::move(v.SynText), std::move(v.RefText),
             std::move(v.PostText), std::move(v.FvcoText), std::move(v.FrefText),
             std::move(v.LockTimeText), HexByteText(a.VcoRange), HexByteText(a.RefRange),
             Fixed{a.VcoMarginPercent, 2},
             a.RefMarginPercent ? Cell{Fixed{*a.RefMarginPercent, 2}} : Cell{NotApplicable{}},
             AlternativeMark(a)});
        if (changed) {
            table.rows.back().emplace_back(
                BreachText(SettingBreaches(chosen.Family(), chosen.Oscillator(), s)));
        }
        // Numbered by the place in the search, from 1, not by the place in this table: --prefer
        // may reorder the rows, but each keeps its number.
        table.positions.push_back(a.SearchPosition + 1);
    }
    chosen.WriteNotices(err);
    // Text only: in tsv or json this extra line would stand before the header or the document and
    // break a script's parsing.
    if (changed && options.format == Format::Text) {
        out << chosen.LimitsLine() << '\n';
    }
    WriteTable(table, options.format, out);
    return kExitDone;
}

} // namespace

void RegisterAlternatives(CLI::App& app, Invocation& run) {
    // Shared with the callback, since parsing writes the fields after this function has returned.
    auto options = std::make_shared<AlternativesOptions>();
    auto* sub = app.add_subcommand(
        "alternatives", "Every setting that gives one bus clock, with its margins to the limits");
    AddFamilyOption(*sub, options->family);
    AddOscOption(*sub, options->osc);
    AddChoiceOptions(*sub, options->bus, options->index);
    sub->add_option("--prefer", options->prefer,
                    "Order by low-vco, high-vco or high-ref (a higher reference also locks "
                    "sooner) and mark the best")
        ->check(CLI::IsMember({"low-vco", "high-vco", "high-ref"}));
    AddLimitOptions(*sub, options->limits);
    AddFormatOption(*sub, options->format);
    sub->footer(
        std::string(
            "Rows come in the window's order (SYNR, then REFDV ascending); mark says kept for the "
            "setting the window shows and best for the first by --prefer, whose ties keep the "
            "window's order. vco_margin and ref_margin: the distance from the VCO (reference) "
            "frequency to its nearer family limit, as a percentage of that frequency, i.e. how far "
            "the oscillator may drift before the setting leaves its limits; two decimals in text "
            "and tsv. The K7M internal reference (1 MHz) has no reference limit: n/a (null in "
            "json). Under expert limits the margins stay those to the family's limits, negative "
            "outside them.\n\n") +
        std::string(kLimitsFooter));
    sub->callback([options, &run] { run.status = RunAlternatives(*options, run.out, run.err); });
}

} // namespace k7::cli
