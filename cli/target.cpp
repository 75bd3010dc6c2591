// SPDX-License-Identifier: MIT
// `target`: for a wanted bus clock, the nearest bus choice of every candidate
// oscillator, best first.

#include "k7/core/target.h"
#include "k7/cli/candidates.h"
#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/subcommand.h"
#include "k7/core/breaches.h"
#include "k7/core/calculator.h"
#include "k7/core/convert.h"
#include "k7/core/find_screen.h"
#include "k7/core/limit_search.h"
#include "k7/core/limit_texts.h"
#include "k7/store/custom_store.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

namespace k7::cli {
namespace {

// Checks the option texts of the target subcommand, has FindTarget search the candidate
// oscillators, and writes the hits as one table. RegisterTarget binds the options to a shared
// TargetOptions that the parser fills; its callback then runs RunTarget, whose return value
// becomes the exit status. Tables go to out and notes to err, so tsv and json output can be piped
// without stray lines. The UsageErrors thrown here for bad input come before anything is written
// to out.
struct TargetOptions {
    std::string family;
    std::string bus;
    CandidateOptions candidates;
    // Kept as typed, so that error messages can quote the user's own text. Empty means that the
    // option was not given, which differs from 0: no tolerance at all, against exact hits only.
    std::optional<std::string> tolerancePpm;
    std::optional<std::string> limit; // decimal digits
    Format format = Format::Text;
    LimitOptions limits;
};

// Finiteness is tested on the double, the type that is returned, so a number that turns infinite
// in the conversion is refused too. Zero passes both tests.
double ParseTolerance(const std::string& text) {
    const auto value = TextToExtended(text, kSep);
    if (!value || !std::isfinite(static_cast<double>(*value))) {
        throw UsageError("--tolerance-ppm " + Quote(text) + " is not a finite decimal number");
    }
    if (*value < 0) {
        throw UsageError("--tolerance-ppm " + Quote(text) +
                         " is negative: give 0 for exact hits only");
    }
    return static_cast<double>(*value);
}

int RunTarget(const TargetOptions& options, std::ostream& out, std::ostream& err) {
    Calculator calc(kSep);
    // The family comes first: the limits, the profile and the candidates below are all read for
    // it.
    calc.SetFamily(ParseFamily(options.family));
    const auto family = calc.Family();
    const auto limits = ReadLimitOptions(family, options.limits);
    const bool changed = LimitsChanged(family, limits);
    const auto profile = LimitedProfile(family, limits);
    const float wanted = ParseFrequency(options.bus, "--bus");
    // The range is that of the limited profile, not the family's own, so limits given on the
    // command line can narrow or widen what --bus accepts. The message says so when they differ
    // from the family's.
    if (!InBusRange(profile, wanted)) {
        throw UsageError("--bus " + Quote(options.bus) + " is outside the " +
                         std::string(FamilyName(family)) + " bus range " +
                         MhzRangeText(profile.BusMin, profile.BusMax) +
                         (changed ? " of the limits given" : ""));
    }
    const auto tolerance =
        options.tolerancePpm ? std::optional(ParseTolerance(*options.tolerancePpm)) : std::nullopt;
    std::optional<std::size_t> limit;
    if (options.limit) {
        const auto value = DigitsValue(*options.limit);
        // DigitsValue yields nothing for digits it cannot hold; the second test keeps the cast to
        // size_t below from cutting off high bits where size_t is the narrower type.
        if (!value || *value > std::numeric_limits<std::size_t>::max()) {
            throw UsageError("--limit " + Quote(*options.limit) + " is out of range: at most " +
                             std::to_string(std::numeric_limits<std::size_t>::max()));
        }
        // A limit of 0 would empty the table without any tolerance being given, and the
        // empty-table branch at the end reads the tolerance text.
        if (*value < 1) {
            throw UsageError("--limit " + Quote(*options.limit) + " must be at least 1");
        }
        limit = static_cast<std::size_t>(*value);
    }
    const auto candidates = ReadCandidates(calc, options.candidates, err);
    if (candidates.empty()) {
        throw UsageError("no candidate oscillators for " + std::string(FamilyName(family)));
    }

    auto result = FindTarget(family, wanted, candidates, tolerance, limit, kSep, limits);
    // Nearest is set apart from Rows: it tells "no candidate has a setting", which is a usage
    // error, from "none is close enough", which ends in the negative exit status.
    if (!result.Nearest) {
        throw UsageError("none of the " + std::to_string(candidates.size()) +
                         " candidate oscillators has a valid " + std::string(FamilyName(family)) +
                         " setting");
    }
    // Only list items can lack settings: the list ranges keep to frequencies
    // that have them. They are named once, on stderr.
    if (!result.Skipped.empty()) {
        err << "k7pll: no valid " << FamilyName(family) << " setting, skipped: ";
        // Skipped holds indices into candidates, so that list must stay unchanged after the
        // search. The comma goes before each item but the first.
        for (std::size_t i = 0; i < result.Skipped.size(); ++i) {
            err << (i == 0 ? "" : ", ") << candidates[result.Skipped[i]].Text;
        }
        err << '\n';
    }

    Table table;
    table.columns = {"osc",     "source", "bus",      "index",     "synr", "refdv",
                     "postdiv", "fbus",   "error_hz", "error_ppm", "fvco", "fref"};
    // The extra heading and the extra cell in the loop below hang on the same flag; both must
    // change together, or rows and columns no longer match in length.
    if (changed) {
        table.columns.emplace_back("breaches");
    }
    for (std::size_t r = 0; r < result.Rows.size(); ++r) {
        auto& h = result.Rows[r];
        // The cells follow the order of the headings above. The texts are moved out of the result,
        // so after this loop Rows is good only for its count. BusIndex counts from 0 and is shown
        // from 1; an ErrorMhz of 0.000125 is shown as 125 Hz.
        table.rows.push_back(
            {std::move(h.Oscillator.Text), std::string(CandidateSourceName(h.Oscillator.Source)),
             std::move(h.BusText), static_cast<long long>(h.BusIndex + 1),
             static_cast<long long>(h.Setting.Synr), static_cast<long long>(h.Setting.Refdv),
             static_cast<long long>(h.Setting.Postdiv), h.Setting.Fbus, Fixed{h.ErrorMhz * 1e6, 3},
             Fixed{h.ErrorPpm, 3}, std::move(h.FvcoText), std::move(h.FrefText)});
        if (changed) {
            table.rows.back().emplace_back(BreachText(h.Breaches));
        }
        // The position here is the row's rank in the result, best first; the place in the bus list
        // has its own index column.
        table.positions.push_back(r + 1);
    }
    WriteLimitsNote(family, limits, err);
    // Only the text format takes this line on out: ahead of tsv or json it would break a script
    // that parses the output.
    if (changed && options.format == Format::Text) {
        out << LimitsLine(family, limits) << '\n';
    }
    WriteTable(table, options.format, out);
    // The table has been written by now, so a script gets its empty table as well as the status.
    // Reading tolerancePpm without a test relies on the tolerance being the only thing that can
    // empty the rows, since Nearest is set and a limit is at least 1.
    if (result.Rows.empty()) {
        const auto& nearest = *result.Nearest;
        err << "k7pll: " << NoneWithinTolerance(*options.tolerancePpm, options.bus, nearest, kSep)
            << '\n';
        return kExitNegative;
    }
    return kExitDone;
}

} // namespace

// Parsing happens after this function has returned, while the parser still refers to the option
// fields. The callback's copy of the shared pointer keeps them alive; run is held by reference and
// must outlive the app's parsing.
void RegisterTarget(CLI::App& app, Invocation& run) {
    auto options = std::make_shared<TargetOptions>();
    auto* sub = app.add_subcommand("target",
                                   "Find the oscillators that come nearest to a wanted bus clock");
    AddFamilyOption(*sub, options->family);
    sub->add_option("--bus", options->bus, "Wanted bus clock in MHz (decimal point '.')")
        ->required();
    AddCandidateOptions(*sub, options->candidates);
    sub->add_option("--tolerance-ppm", options->tolerancePpm,
                    "Only candidates whose error is at most this many ppm (0: exact hits)");
    // The check lets only decimal digits through at parse time; size and the lower bound of 1 are
    // tested in RunTarget.
    sub->add_option("--limit", options->limit, "At most this many rows, the best")
        ->check(DecimalDigits());
    AddLimitOptions(*sub, options->limits);
    AddFormatOption(*sub, options->format);
    sub->footer(
        std::string(
            "Candidates lie inside the family's oscillator range (K7M's 1 MHz internal reference "
            "included): the lists keep to it, and a list item outside it is refused. Each is "
            "searched at its oscillator-list text, as the window searches it; list items at the "
            "single-precision value nearest to the text. Candidates without any setting are "
            "skipped (list items so skipped are named on stderr); a frequency met twice is listed "
            "once, under its first text. The order of all: the table "
            "(K7M's internal reference, 1 MHz, first), the "
            "custom file, whole megahertz.\n"
            "For each candidate the bus choice whose single-precision clock is nearest to the "
            "single-precision value of --bus is taken; of two at the same distance the lower. "
            "error = achieved - wanted, in double from the two single-precision clocks; error_hz "
            "is that difference in Hz, error_ppm the difference divided by the wanted clock, times "
            "1e6 (text and tsv show three decimals, json the unrounded value). Rows go by absolute "
            "error, exact hits first, equal errors in candidate order. index is the position in "
            "the bus list (registers --index); fvco and fref are the window's texts.\n"
            "Exit status 1 when no candidate lies within --tolerance-ppm (the nearest is named on "
            "stderr), 2 for bad input or no candidates.\n\n") +
        std::string(kLimitsFooter));
    sub->callback([options, &run] { run.status = RunTarget(*options, run.out, run.err); });
}

} // namespace k7::cli
