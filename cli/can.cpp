// SPDX-License-Identifier: MIT
// `can`: the CAN bit timings of a wanted bit rate at the oscillator or bus
// clock of a choice, or at any clock; or one given timing decoded.

#include "k7/core/can.h"
#include "k7/cli/can_controller.h"
#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/subcommand.h"
#include "k7/core/c_export.h"
#include "k7/core/can_options.h"
#include "k7/core/choice.h"
#include "k7/core/convert.h"
#include "k7/core/family.h"
#include "k7/core/oscillators.h"
#include "k7/core/search.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace k7::cli {
namespace {

using Json = nlohmann::ordered_json;

// Answers two questions about CAN bit timing: which timings give a wanted bit rate at a clock, and
// what one given timing amounts to. RunCan first refuses options that do not fit together, then
// has ReadCanQuestion read the ranges and limits and ReadClock find the clock. A listing goes
// through CanSearch and a decoded timing through CanDecode; both end in WriteRows, except that
// format c writes a header from the first row. While reading, ReadClock and ReadCanQuestion also
// collect the option texts from which that header's command is put together. The fields stay
// optional texts because RunCan and ReadClock must tell an option left out from one given.
struct CanOptions {
    std::optional<std::string> family;
    std::optional<std::string> osc;
    std::optional<std::string> bus;
    std::optional<std::string> index;
    std::optional<std::string> clock;
    std::optional<std::string> canClock; // bus when not given
    std::optional<std::string> bitrate;
    // With --decode, this and the two TSEG fields hold one whole number each; without it, a range
    // MIN:MAX.
    std::optional<std::string> brp;
    std::optional<std::string> tseg1;
    std::optional<std::string> tseg2;
    std::optional<std::string> sjw;
    std::optional<std::string> sjwMax;
    std::optional<std::string> tq;
    std::optional<std::string> delay;
    std::optional<std::string> rateError;
    std::optional<std::string> samplePoint;
    std::optional<std::string> oscPpm;
    bool decode = false;
    // A text and not a Format, as it also takes c, which RunCan handles itself and never passes to
    // WriteRows.
    std::string format = "text";
};

// The clock the controller runs on and how the header names where it came
// from, with the options that choose it again.
struct CanClock {
    float mhz = 0;
    std::string command; // "--clock 8" or "--family K7RA --osc 12 --bus 24 --can-clock bus"
};

// Either takes the clock from --clock alone or derives it from a family, an oscillator and a bus
// choice; mixing the two ways is a usage error.
CanClock ReadClock(const CanOptions& options, std::ostream& err) {
    if (options.clock) {
        if (options.family || options.osc || options.bus || options.index || options.canClock) {
            throw UsageError("--clock names the CAN clock itself: give it without --family, "
                             "--osc, --bus, --index and --can-clock");
        }
        const float mhz = ParseFrequency(*options.clock, "--clock");
        // Written from the parsed value, not from the text as typed.
        return {mhz, "--clock " + ShortestDecimal(mhz)};
    }
    if (!options.family || !options.osc) {
        throw UsageError("can needs --clock, or --family and --osc with --bus or --index");
    }
    // Equal means both given or neither given, and both are refused; the selection below then
    // needs to look at index only.
    if (options.bus.has_value() == options.index.has_value()) {
        throw UsageError("can needs exactly one of --bus and --index");
    }
    const ChosenOscillator chosen(*options.family, *options.osc);
    const auto source = options.canClock.value_or("bus");
    const auto bus =
        options.index ? chosen.SelectIndex(*options.index) : chosen.SelectBus(*options.bus);
    // Written even if the search later lists nothing, since the choice of clock has already been
    // made here.
    chosen.WriteNotices(err);
    const float osc = chosen.Oscillator();
    CanClock clock;
    // A choice made by --index is written as --bus too, so the command names the clock itself and
    // not a position in a list.
    clock.command = "--family " + std::string(FamilyName(chosen.Family())) + " --osc " +
                    OscillatorRecord(osc) + " --bus " + chosen.Calc().BusLink(bus) +
                    " --can-clock " + source;
    // The oscillator as the list writes it and the window searches it.
    clock.mhz = source == "osc" ? TextToSingle(OscillatorText(osc, kSep), kSep).value_or(osc)
                                : chosen.Choices()[bus].Fbus;
    return clock;
}

struct ReadQuestion {
    CanQuestion question;
    std::string options; // the options that differ from the defaults, for the header's command
};

// Fills the question and the matching option texts in one pass, so the command in the header
// cannot ask for something else. The bit rate is left out of the texts, because RunCan writes it
// itself.
ReadQuestion ReadCanQuestion(const CanOptions& options) {
    ReadQuestion read;
    auto& q = read.question;
    // An option left out keeps the question's default and adds nothing to the command. One given
    // is added as the reader returned it, with a space in front so that the pieces can simply be
    // joined.
    const auto decimal = [&](const std::optional<std::string>& text, const char* name,
                             const char* what, std::string& into) {
        if (text) {
            into = ValueOf(ReadCanDecimal(*text, name, what));
            read.options += std::string(" ") + name + " " + into;
        }
    };
    // The flag is true for a listing. Under --decode, RunCan reads --brp, --tseg1 and --tseg2 as
    // single numbers instead.
    ReadCanController(options, !options.decode, q, read.options);
    decimal(options.rateError, "--rate-error", "a percentage", q.RateError);
    decimal(options.oscPpm, "--osc-ppm", "a tolerance in ppm", q.OscPpm);
    if (options.samplePoint) {
        const auto window = ReadCanSamplePoints(*options.samplePoint, "--sample-point");
        // Min stands for the whole reading: once it is set, Max is read without a test of its own.
        if (!window.Min) {
            throw UsageError(window.Error);
        }
        q.SamplePointMin = *window.Min;
        q.SamplePointMax = *window.Max;
        read.options += " --sample-point " + q.SamplePointMin + ":" + q.SamplePointMax;
    }
    // Missing only under --decode, as RunCan has already refused a listing without it.
    if (options.bitrate) {
        q.Bitrate = ValueOf(ReadCanCount(*options.bitrate, "--bitrate"));
    }
    return read;
}

// The order must match the cells that WriteRows builds: 11 columns, or 15 with the exact
// fractions.
std::vector<std::string> Columns(bool exact) {
    std::vector<std::string> columns{"brp",  "tq",    "tseg1",        "tseg2",     "prop",  "sjw",
                                     "rate", "error", "sample_point", "tolerance", "within"};
    if (exact) {
        columns.insert(columns.end(),
                       {"rate_exact", "error_exact", "sample_point_exact", "tolerance_exact"});
    }
    return columns;
}

// An empty text means there is no value. The error needs this, as a decoded timing may come
// without a wanted rate to compare it with.
Cell TextOrNone(const std::string& text) {
    return text.empty() ? Cell{NotApplicable{}} : Cell{text};
}

void WriteRows(const std::vector<CanRow>& rows, const std::string& format, std::ostream& out) {
    // Json is built directly instead of through a Table, and always carries the exact fractions. A
    // decoded timing is an array too, with one element.
    if (format == "json") {
        Json list = Json::array();
        for (const auto& r : rows) {
            const auto& t = r.Timing;
            const auto orNull = [](const std::string& text) {
                return text.empty() ? Json(nullptr) : Json(text);
            };
            // The ordered json type keeps the keys in the order written here; the plain one would
            // sort them by name.
            list.push_back(Json{{"brp", t.Brp},
                                {"tq", t.Tq},
                                {"tseg1", t.Tseg1},
                                {"tseg2", t.Tseg2},
                                {"prop", t.Prop},
                                {"sjw", t.Sjw},
                                {"rate", r.Rate},
                                {"error", orNull(r.Error)},
                                {"sample_point", r.SamplePoint},
                                {"tolerance", r.Tolerance},
                                {"within", r.Within},
                                {"rate_exact", r.RateExact},
                                {"error_exact", orNull(r.ErrorExact)},
                                {"sample_point_exact", r.SamplePointExact},
                                {"tolerance_exact", r.ToleranceExact}});
        }
        out << list.dump(2) << '\n';
        return;
    }
    const bool tsv = format == "tsv";
    Table table;
    table.columns = Columns(tsv);
    for (const auto& r : rows) {
        const auto& t = r.Timing;
        std::vector<Cell> cells{static_cast<long long>(t.Brp),
                                static_cast<long long>(t.Tq),
                                static_cast<long long>(t.Tseg1),
                                static_cast<long long>(t.Tseg2),
                                static_cast<long long>(t.Prop),
                                static_cast<long long>(t.Sjw),
                                r.Rate,
                                TextOrNone(r.Error),
                                r.SamplePoint,
                                r.Tolerance,
                                std::string(CanWithinText(r.Within))};
        // Has to follow the flag given to Columns above, so that each row is as long as the
        // header.
        if (tsv) {
            cells.insert(cells.end(), {r.RateExact, TextOrNone(r.ErrorExact), r.SamplePointExact,
                                       r.ToleranceExact});
        }
        table.rows.push_back(std::move(cells));
        // Counted after the push, so the recommended timing, first in the list, is number 1.
        table.positions.push_back(table.rows.size());
    }
    WriteTable(table, tsv ? Format::Tsv : Format::Text, out);
}

// Conflicts between options are refused first, then the values are read, and the clock comes last
// because finding it may write notices. Returns kExitNegative when the question was valid but the
// answer is no: nothing listed, or a decoded timing that breaks the ranges.
int RunCan(const CanOptions& options, std::ostream& out, std::ostream& err) {
    if (options.sjw && !options.decode) {
        throw UsageError("--sjw gives a decoded timing's SJW: use it with --decode");
    }
    if (!options.decode && !options.bitrate) {
        throw UsageError("can needs --bitrate, the wanted bit rate in bit/s");
    }
    // The three are dereferenced further down without another test, which this check allows.
    if (options.decode && (!options.brp || !options.tseg1 || !options.tseg2)) {
        throw UsageError("--decode needs --brp, --tseg1 and --tseg2, each one whole number");
    }
    if (options.decode && options.format == "c") {
        throw UsageError("--format c writes a listed timing: use it without --decode");
    }
    const auto read = ReadCanQuestion(options);
    const auto& q = read.question;
    // BRP, TSEG1 and TSEG2 in this order, set only under --decode and read only there.
    std::optional<std::uint32_t> decoded[3];
    std::optional<std::uint32_t> sjw;
    if (options.decode) {
        decoded[0] = ValueOf(ReadCanCount(*options.brp, "--brp", kCanBrpLimit));
        decoded[1] = ValueOf(ReadCanCount(*options.tseg1, "--tseg1", kCanTseg1Limit));
        decoded[2] = ValueOf(ReadCanCount(*options.tseg2, "--tseg2", kCanTseg2Limit));
        // Left empty when not given, so that CanDecode can tell this from a number and choose the
        // SJW.
        if (options.sjw) {
            sjw = ValueOf(ReadCanCount(*options.sjw, "--sjw", kCanSjwLimit));
        }
    }
    const auto clock = ReadClock(options, err);
    if (options.decode) {
        // The rate is passed on only if it was given; otherwise q.Bitrate holds just its default,
        // and the error would be measured against a rate nobody asked for.
        const auto result = CanDecode(clock.mhz, q, *decoded[0], *decoded[1], *decoded[2], sjw,
                                      options.bitrate ? std::optional(q.Bitrate) : std::nullopt);
        // The row is written even when the timing breaks the ranges: out still gets the decoded
        // values, while err gets the reasons and the status tells scripts.
        WriteRows({result.Row}, options.format, out);
        if (!result.Breaks.empty()) {
            err << "k7pll: " << CanBreaksText(result.Breaks) << '\n';
            return kExitNegative;
        }
        return kExitDone;
    }
    const CanSearch search(q);
    const auto result = search.Timings(clock.mhz);
    // Tested before the rows, so that too wide a question ends as a usage error and is not
    // mistaken for one without an answer.
    if (result.TooMany) {
        throw UsageError(CanTooManyText());
    }
    // Nothing goes to out here, not even a header or an empty json array; a script has to look at
    // the exit status. The return also guarantees a first row for format c below.
    if (result.Rows.empty()) {
        err << "k7pll: " << CanNothingListedText(q, result.Nearest) << '\n';
        return kExitNegative;
    }
    if (options.format == "c") {
        // With --clock 8, --bitrate 500000 and no other limits this gives "k7pll can --clock 8
        // --bitrate 500000 --format c".
        const auto command = "k7pll can " + clock.command + " --bitrate " +
                             std::to_string(q.Bitrate) + read.options + " --format c";
        out << CanCHeaderText(ClockText(clock.mhz), q.Bitrate, result.Rows.front(), command);
        return kExitDone;
    }
    WriteRows(result.Rows, options.format, out);
    return kExitDone;
}

} // namespace

void RegisterCan(CLI::App& app, Invocation& run) {
    // Parsing fills the fields after this function returns; the callback's copy of the pointer
    // keeps them alive until RunCan has read them.
    auto options = std::make_shared<CanOptions>();
    auto* sub = app.add_subcommand("can", "CAN bit timings of a bit rate at a clock");
    // Neither this nor --osc is marked as required, because --clock replaces both; ReadClock
    // checks the combination.
    sub->add_option("--family", options->family, "MCU family: K7RA, K7RB, K7RC, K7M or K7MV");
    sub->add_option("--osc", options->osc, "Oscillator frequency in MHz");
    sub->add_option("--bus", options->bus,
                    "Bus clock in MHz: the exact single-precision clock, else the bus-list text");
    sub->add_option("--index", options->index, "Position in the bus list, from 1")
        ->check(DecimalDigits());
    // default_str changes only the help text and leaves the field unset. ReadClock fills in bus,
    // and can still refuse a --can-clock given next to --clock.
    sub->add_option("--can-clock", options->canClock,
                    "What clocks the CAN controller: osc (the oscillator) or bus")
        ->check(CLI::IsMember({"osc", "bus"}))
        ->default_str("bus");
    sub->add_option("--clock", options->clock,
                    "The CAN clock in MHz itself, for a controller elsewhere");
    sub->add_option("--bitrate", options->bitrate, "Wanted bit rate in bit/s");
    sub->add_option("--brp", options->brp, "Prescaler range MIN:MAX (1:64); with --decode, BRP");
    sub->add_option("--tseg1", options->tseg1,
                    "TSEG1 range MIN:MAX in quanta (1:16); with --decode, TSEG1");
    sub->add_option("--tseg2", options->tseg2,
                    "TSEG2 range MIN:MAX in quanta (2:8); with --decode, TSEG2");
    sub->add_option("--sjw", options->sjw, "With --decode: the SJW (else the largest allowed)");
    sub->add_option("--sjw-max", options->sjwMax, "Largest SJW in quanta (4)");
    sub->add_option("--tq", options->tq, "Quanta per bit, NBT, MIN:MAX (8:25)");
    sub->add_option("--delay", options->delay, "Round-trip propagation delay of the bus in ns (0)");
    sub->add_option("--rate-error", options->rateError,
                    "Largest error of the bit rate listed, in percent (0: exact rates)");
    sub->add_option("--sample-point", options->samplePoint,
                    "Sample points listed, MIN:MAX in percent (0:100)");
    sub->add_option("--osc-ppm", options->oscPpm,
                    "Oscillator tolerance in ppm for the within check (0)");
    sub->add_flag("--decode", options->decode,
                  "Decode the timing that --brp, --tseg1 and --tseg2 give");
    sub->add_option("--format", options->format,
                    "text (for people), tsv or json (for scripts), or c: #defines for firmware")
        ->check(CLI::IsMember({"text", "tsv", "json", "c"}))
        ->capture_default_str();
    // For example, at 8 MHz with BRP 1, TSEG1 13 and TSEG2 2, a bit lasts 16 quanta of 125 ns,
    // which is 500 kbit/s, sampled at 14/16 = 87.5 %. With no delay and SJW 2, df is the smaller
    // of 2/412 and 2/320, about 0.49 %. The limits quoted are plain text and must be changed along
    // with the constants the readers use.
    sub->footer(
        "A bit lasts NBT = 1 + TSEG1 + TSEG2 quanta of BRP / f; TSEG1 holds PROP, the fewest "
        "quanta that cover --delay, and PS1 = TSEG1 - PROP, at least 1; SJW is min(--sjw-max, "
        "PS1, TSEG2), the largest the rules allow. Ranges reach BRP 1024, TSEG1 256, TSEG2 128, "
        "SJW 128 and NBT 385 at most. Listed: every timing inside the ranges whose |error| is at "
        "most --rate-error and whose sample point, (1 + TSEG1) / NBT, lies in --sample-point; "
        "within says whether |error| plus --osc-ppm stays inside df, the smaller of min(PS1, "
        "TSEG2) / (2 (13 NBT - TSEG2)) and SJW / (20 NBT). Order: by |error|, by the distance of "
        "the sample point from the recommended one (87.5 % up to 500 kbit/s, 80 % up to 800 "
        "kbit/s, 75 % above; the point at or below it first), by the larger df, by the smaller "
        "BRP; the first row is the recommended one. Computed exactly on the single-precision "
        "clock; tsv and json add the exact values as fractions. --format c writes K7_CAN_BRP, "
        "K7_CAN_TSEG1, K7_CAN_TSEG2 and K7_CAN_SJW of the first row. Exit status 1 when none is "
        "listed (the nearest is named on stderr) or a decoded timing breaks the ranges; 2 "
        "for a question that lists more than 100000 timings.");
    // run is held by reference and so must outlive the parsing, during which this callback is
    // called.
    sub->callback([options, &run] { run.status = RunCan(*options, run.out, run.err); });
}

} // namespace k7::cli
