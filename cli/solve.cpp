// SPDX-License-Identifier: MIT
// `solve`: the clock budget, every candidate oscillator and bus clock that
// meets all of the needs given, and why, when none does.

#include "k7/cli/can_controller.h"
#include "k7/cli/candidates.h"
#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/subcommand.h"
#include "k7/core/breaches.h"
#include "k7/core/budget.h"
#include "k7/core/calculator.h"
#include "k7/core/can_options.h"
#include "k7/core/limit_texts.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace k7::cli {
namespace {

using Json = nlohmann::ordered_json;

// Searches candidate oscillators and their bus clocks for settings that meet all the given clock
// needs, and reports the rows found or why there are none. The run turns the parsed options into
// one BudgetQuestion, throwing UsageError on bad input, and passes it to SolveBudget. The order of
// question.Needs matters throughout, because the answer's figures, pass counts and failure
// positions refer to needs by their place in it. Rows become a table; an answer without rows
// becomes a count per need, an explanation on err and a different exit status.
struct SolveOptions {
    std::string family;
    CandidateOptions candidates;
    LimitOptions limits;
    // CLI11 fills this field and the three after it, but NeedsInOrder goes back to the parsed
    // options for the needs, since separate fields would lose the order between different kinds of
    // need.
    std::optional<std::string> bus;
    std::vector<std::string> uart;
    std::vector<std::string> can;
    bool flash = false;
    std::string canClock = "bus";
    std::optional<std::string> brp;
    std::optional<std::string> tseg1;
    std::optional<std::string> tseg2;
    std::optional<std::string> tq;
    std::optional<std::string> sjwMax;
    std::optional<std::string> delay;
    std::string oscPpm = "0";
    std::string oversampling = std::to_string(kDefaultOversampling);
    std::string divisorMax = std::to_string(kDefaultDivisorMax);
    std::optional<std::string> limit;
    Format format = Format::Text;
};

// Unwraps what a need reader returned: the need itself, or its error text thrown as a UsageError.
// It fits any reading with an optional-like Need and an Error.
template <typename Reading> BudgetNeed NeedOf(const Reading& reading) {
    if (!reading.Need) {
        throw UsageError(reading.Error);
    }
    return *reading.Need;
}

std::uint32_t CountOf(const std::string& text, std::string_view subject) {
    const auto reading = ReadBaudCount(text, subject);
    if (!reading.Value) {
        throw UsageError(reading.Error);
    }
    return *reading.Value;
}

// The CAN controller's ranges and delay, as the can subcommand reads them.
CanQuestion CanRangesOf(const SolveOptions& options) {
    CanQuestion q;
    std::string written; // solve writes no header
    ReadCanController(options, true, q, written);
    return q;
}

// The needs in the order given on the command line.
std::vector<BudgetNeed> NeedsInOrder(const CLI::App& sub) {
    std::vector<BudgetNeed> needs;
    // CLI11's parse_order names an option once for each value given, while results() holds that
    // option's values together. Counting occurrences per option pairs the two: for --uart 9600
    // --bus 4:8 --uart 19200 the counts are 0, 0 and 1, so the needs come out in just that order.
    std::map<const CLI::Option*, std::size_t> seen;
    for (const auto* option : sub.parse_order()) {
        const auto occurrence = seen[option]++;
        const auto& name = option->get_name();
        if (name == "--bus") {
            needs.push_back(NeedOf(ReadBusNeed(option->results().at(occurrence), "--bus", kSep)));
        } else if (name == "--uart") {
            needs.push_back(NeedOf(ReadUartNeed(option->results().at(occurrence), "--uart", kSep)));
            // The new need is already in the list, so its position is size() - 1; a non-empty text
            // means its rate is refused.
            if (auto repeated = RepeatedRateError(needs, needs.size() - 1, "--uart");
                !repeated.empty()) {
                throw UsageError(repeated);
            }
        } else if (name == "--can") {
            needs.push_back(NeedOf(ReadCanNeed(option->results().at(occurrence), "--can", kSep)));
            if (auto repeated = RepeatedRateError(needs, needs.size() - 1, "--can");
                !repeated.empty()) {
                throw UsageError(repeated);
            }
        } else if (name == "--flash" && occurrence == 0) {
            // A repeated --flash adds nothing, so this need stands in the list at most once.
            // Options that are not needs fall through the loop unused.
            needs.push_back(FlashNeed());
        }
    }
    return needs;
}

// "uart_115200_error": a need's figure as a column name.
std::string ColumnOf(const BudgetNeed& need, std::string_view figure) {
    auto name = NeedName(need);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name + "_" + std::string(figure);
}

// Builds the headings and the cells in two passes over the same needs. Only matching conditions
// keep them aligned, so a change to one must be made in the other. With a bus need, a UART need, a
// nonzero --osc-ppm and changed limits, both come to 10 + 0 + 3 + 1 = 14. The answer's texts are
// moved out, so its rows must not be used afterwards.
Table RowsTable(const BudgetQuestion& question, BudgetAnswer& answer) {
    Table table;
    table.columns = {"osc",   "index",   "bus",  "fbus",   "synr",
                     "refdv", "postdiv", "fdiv", "margin", "tightest"};
    // Bus and flash needs add no columns. A CAN need adds four of its own and then the same error
    // columns as a UART need.
    for (const auto& need : question.Needs) {
        if (need.Kind == NeedKind::Can) {
            for (const char* figure : {"brp", "tq", "sample_point", "tolerance"}) {
                table.columns.push_back(ColumnOf(need, figure));
            }
        }
        if (need.Kind == NeedKind::Uart || need.Kind == NeedKind::Can) {
            table.columns.push_back(ColumnOf(need, "error"));
            if (question.OscPpm != 0) {
                table.columns.push_back(ColumnOf(need, "error_slow"));
                table.columns.push_back(ColumnOf(need, "error_fast"));
            }
        }
    }
    const bool changed = LimitsChanged(question.Family, question.Limits);
    if (changed) {
        table.columns.emplace_back("breaches");
    }
    for (auto& row : answer.Rows) {
        std::vector<Cell> cells{
            std::move(row.Oscillator.Text), static_cast<long long>(row.BusIndex + 1),
            std::move(row.BusText),         row.Setting.Fbus,
            std::move(row.SynrText),        std::move(row.RefdvText),
            std::move(row.PostdivText),     std::move(row.FdivText),
            std::move(row.MarginText),      std::move(row.TightestName)};
        for (std::size_t n = 0; n < question.Needs.size(); ++n) {
            const auto kind = question.Needs[n].Kind;
            // Figures is indexed by the need's position, so it needs an entry even for a bus or
            // flash need that shows no figures.
            auto& figures = row.Figures[n];
            if (kind == NeedKind::Can) {
                cells.emplace_back(static_cast<long long>(figures.Brp));
                cells.emplace_back(static_cast<long long>(figures.Tq));
                cells.emplace_back(std::move(figures.SamplePoint));
                cells.emplace_back(std::move(figures.Tolerance));
            }
            if (kind == NeedKind::Uart || kind == NeedKind::Can) {
                cells.emplace_back(std::move(figures.Error));
                if (question.OscPpm != 0) {
                    cells.emplace_back(std::move(figures.SlowError));
                    cells.emplace_back(std::move(figures.FastError));
                }
            }
        }
        if (changed) {
            // Only the oscillator's text was moved out above; Osc and Setting are still intact
            // here.
            cells.emplace_back(
                BreachText(SettingBreaches(question.Family, row.Oscillator.Osc, row.Setting)));
        }
        table.rows.push_back(std::move(cells));
        // Taken after the push, so the first row gets 1. The text format looks up a position for
        // each row and throws if one is absent.
        table.positions.push_back(table.rows.size());
    }
    return table;
}

// Writes the result when no pair meets all needs: json as one record with the counts, the emptying
// need and the nearest miss, the other formats as a table of counts only. RunSolve adds the
// explanation on err in every format.
void WriteFailure(const BudgetQuestion& question, const BudgetAnswer& answer, Format format,
                  std::ostream& out) {
    if (format == Format::Json) {
        Json record;
        record["pairs"] = answer.Pairs;
        Json passing = Json::array();
        for (std::size_t n = 0; n < question.Needs.size(); ++n) {
            passing.push_back(
                {{"need", NeedName(question.Needs[n])}, {"passing", answer.Passing.at(n)}});
        }
        record["passing"] = std::move(passing);
        // Emptying is a position in Needs and may be unset. It is dereferenced only when set, and
        // the key is written as null otherwise.
        record["emptying"] =
            answer.Emptying ? Json(NeedName(question.Needs[*answer.Emptying])) : Json(nullptr);
        if (answer.Nearest) {
            const auto& miss = *answer.Nearest;
            // nlohmann/json makes an object of a braced list whose elements are all pairs led by a
            // string, so each entry must keep that shape.
            record["nearest"] = {
                {"osc", miss.Oscillator.Text}, {"index", miss.BusIndex + 1},
                {"bus", miss.BusText},         {"need", NeedName(question.Needs[miss.Need])},
                {"figure", miss.Figure},       {"allowed", miss.AllowedText},
                {"bound", miss.AllowedWord},   {"text", miss.Text}};
        } else {
            record["nearest"] = nullptr;
        }
        out << record.dump(2) << '\n';
        return;
    }
    Table table;
    table.columns = {"need", "passing"};
    for (std::size_t n = 0; n < question.Needs.size(); ++n) {
        table.rows.push_back(
            {NeedName(question.Needs[n]), static_cast<long long>(answer.Passing.at(n))});
        table.positions.push_back(n + 1);
    }
    WriteTable(table, format, out);
}

// No option means no limit, passed on as nullopt. Zero gets through the first test and is refused
// by the second. When DigitsValue gives no value, the message is the one for a number too large
// for std::size_t; past both tests the cast loses nothing.
std::optional<std::size_t> LimitOf(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    const auto value = DigitsValue(*text);
    if (!value || *value > std::numeric_limits<std::size_t>::max()) {
        throw UsageError("--limit " + Quote(*text) + " is out of range: at most " +
                         std::to_string(std::numeric_limits<std::size_t>::max()));
    }
    if (*value < 1) {
        throw UsageError("--limit " + Quote(*text) + " must be at least 1");
    }
    return static_cast<std::size_t>(*value);
}

// Reads the whole question before solving, so bad input ends in a UsageError with nothing written
// to out. An answer with rows returns kExitDone, one without returns kExitNegative.
int RunSolve(const CLI::App& sub, const SolveOptions& options, std::ostream& out,
             std::ostream& err) {
    Calculator calc(kSep);
    // Set before the limits and candidates are read, as both readers are given the family through
    // calc.
    calc.SetFamily(ParseFamily(options.family));
    BudgetQuestion question;
    question.Family = calc.Family();
    question.Limits = ReadLimitOptions(question.Family, options.limits);
    question.Needs = NeedsInOrder(sub);
    const auto ppm = ReadOscPpm(options.oscPpm, "--osc-ppm");
    if (!ppm.Ppm) {
        throw UsageError(ppm.Error);
    }
    question.OscPpm = *ppm.Ppm;
    question.Oversampling = CountOf(options.oversampling, "--oversampling");
    question.DivisorMax = CountOf(options.divisorMax, "--divisor-max");
    question.Limit = LimitOf(options.limit);
    question.Can = CanRangesOf(options);
    // The option accepts only bus and osc, so false here means the bus clock.
    question.CanClockIsOscillator = options.canClock == "osc";
    question.Sep = kSep;
    // Tested after the options above are read, so a malformed value among them is reported ahead
    // of a missing need.
    if (question.Needs.empty()) {
        throw UsageError(
            "no need given: give --bus MIN:MAX, --uart RATE[:ERR], --can RATE[:ERR] or --flash");
    }
    question.Candidates = ReadCandidates(calc, options.candidates, err);
    if (question.Candidates.empty()) {
        throw UsageError("no candidate oscillators for " +
                         std::string(FamilyName(question.Family)));
    }

    auto answer = SolveBudget(question);
    // Skipped holds positions in question.Candidates. They are listed on err in one
    // comma-separated line, which does not itself change the exit status: that depends on whether
    // there are rows.
    if (!answer.Skipped.empty()) {
        err << "k7pll: no valid " << FamilyName(question.Family) << " setting, skipped: ";
        for (std::size_t i = 0; i < answer.Skipped.size(); ++i) {
            const auto& candidate = question.Candidates[answer.Skipped[i]];
            err << (i == 0 ? "" : ", ") << candidate.Text;
        }
        err << '\n';
    }
    WriteLimitsNote(question.Family, question.Limits, err);
    if (answer.Rows.empty()) {
        WriteFailure(question, answer, options.format, out);
        err << "k7pll: " << BudgetFailureText(question, answer) << '\n';
        return kExitNegative;
    }
    // Text only: an extra line ahead of tsv or json would spoil it for scripts.
    if (LimitsChanged(question.Family, question.Limits) && options.format == Format::Text) {
        out << LimitsLine(question.Family, question.Limits) << '\n';
    }
    WriteTable(RowsTable(question, answer), options.format, out);
    return kExitDone;
}

} // namespace

void RegisterSolve(CLI::App& app, Invocation& run) {
    auto options = std::make_shared<SolveOptions>();
    auto* sub = app.add_subcommand(
        "solve", "Find the oscillators and bus clocks that meet every clock need at once");
    AddFamilyOption(*sub, options->family);
    AddCandidateOptions(*sub, options->candidates);
    // The needs are read in the callback, in the order given.
    sub->add_option("--bus", options->bus, "Need: the bus clock inside MIN:MAX in MHz (inclusive)");
    sub->add_option("--uart", options->uart,
                    "Need (repeatable): RATE[:ERR], a baud rate within ERR percent as baud "
                    "shows it (default 1.0)");
    sub->add_option("--can", options->can,
                    "Need (repeatable): RATE[:ERR[:SPMIN-SPMAX]], a CAN bit rate with a timing of "
                    "can's rule within ERR percent (default 0) and a sample point in SPMIN-SPMAX "
                    "percent (default the whole range)");
    sub->add_option("--can-clock", options->canClock, "The CAN controller's clock: bus or osc")
        ->check(CLI::IsMember({"bus", "osc"}))
        ->capture_default_str();
    sub->add_option("--brp", options->brp, "CAN prescaler range MIN:MAX (1:64)");
    sub->add_option("--tseg1", options->tseg1, "CAN TSEG1 range in quanta (1:16)");
    sub->add_option("--tseg2", options->tseg2, "CAN TSEG2 range in quanta (2:8)");
    sub->add_option("--tq", options->tq, "CAN quanta per bit, NBT (8:25)");
    sub->add_option("--sjw-max", options->sjwMax, "Largest CAN SJW (4)");
    sub->add_option("--delay", options->delay, "CAN bus round-trip delay in ns (0), sets PROP");
    sub->add_flag("--flash", options->flash,
                  "Need: the flash can be written (a bus clock of 1 MHz or more, no "
                  "FDIV warning)");
    sub->add_option("--osc-ppm", options->oscPpm,
                    "Oscillator tolerance in whole ppm: each rate holds at both ends")
        ->capture_default_str();
    sub->add_option("--oversampling", options->oversampling, "UART clocks per bit")
        ->capture_default_str();
    sub->add_option("--divisor-max", options->divisorMax, "Largest UART divisor")
        ->capture_default_str();
    // The check runs during parsing; LimitOf refuses 0 and values out of range once the command
    // runs.
    sub->add_option("--limit", options->limit, "At most this many rows, the first")
        ->check(DecimalDigits());
    AddLimitOptions(*sub, options->limits);
    AddFormatOption(*sub, options->format);
    sub->footer(
        std::string(
            "Every entry of every candidate's bus list is a pair; a row is a pair that meets every "
            "need. --uart takes the divisor as baud chooses it (--oversampling, --divisor-max) "
            "and keeps the rate when its error, as baud shows it with two decimals, is at most "
            "ERR, as buses --baud keeps it. With --osc-ppm N the divisor stays the one chosen at "
            "the nominal clock, and the error at the clock scaled exactly by (1 - N x 10^-6) and "
            "by (1 + N x 10^-6) must hold too (error_slow, error_fast). --can keeps the pair when "
            "can, with its ranges (--brp, --tseg1, --tseg2, --tq, --sjw-max, --delay), lists a "
            "timing of the rate at the CAN clock (--can-clock); the row gives the first in can's "
            "order that holds, with --osc-ppm N the first whose error at both ends is within ERR "
            "and, plus N x 10^-6, within its tolerance df. Windows and allowances are "
            "inclusive.\n"
            "margin is the share of its allowance that the tightest need uses, in percent (the "
            "bus window and the flash use none, an exact rate met exactly none); tightest names "
            "that need. Rows go by margin, the least used first, then in candidate order, then "
            "by index, the position in the bus list (registers --index); fbus is the bus clock's "
            "single-precision value.\n"
            "Exit status 1 when no pair meets every need: the output gives how many pairs each "
            "need passes on its own (json: a record with the counts, the need after which none "
            "is left and the nearest miss), stderr the need after which none is left and the "
            "nearest miss with its failing figure and allowance: the pair that fails the fewest "
            "needs, then by the least (its worst figure beyond its allowance, in percent; a flash "
            "that cannot be written or a CAN sample point outside its window counts as furthest), "
            "then in candidate order and by index. 2 for bad input.\n\n") +
        std::string(kLimitsFooter));
    // sub is captured because NeedsInOrder needs the parse order, which is complete only after
    // parsing. options is shared so that it outlives this function; run is held by reference and
    // must outlive the parse.
    sub->callback(
        [options, sub, &run] { run.status = RunSolve(*sub, *options, run.out, run.err); });
}

} // namespace k7::cli
