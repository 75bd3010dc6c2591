// SPDX-License-Identifier: MIT
#include "k7/cli/k7pll.h"

#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/output.h"
#include "k7/store/custom_store.h"
#include "k7/version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <new>
#include <optional>
#include <ostream>
#include <set>

namespace k7::cli {
namespace {

// Errors are one line on stderr, whatever the parser's message looks like and
// whatever an echoed argument carries.
int Usage(std::ostream& err, const std::string& message) {
    err << "k7pll: " << OneLine(message) << '\n';
    return kExitUsage;
}

// A position or a count is decimal digits, read in base 10 whatever its
// leading zeros: a C-style 012 or 0x10 would name another choice silently.
const CLI::Validator kDecimalDigits(
    [](const std::string& text) -> std::string {
        if (text.empty()) {
            return "the value is empty; it takes a decimal whole number";
        }
        const std::string quoted = Quote(text);
        if (HasControlCharacter(text)) {
            return quoted + " holds a control character (shown as a blank); it takes digits only";
        }
        if (text.find(' ') != std::string::npos) {
            return quoted + " holds a blank; it takes digits only";
        }
        if (text.front() == '+' || text.front() == '-') {
            return quoted + " has a sign; it takes digits only";
        }
        if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            return quoted + " is hexadecimal; it takes a decimal whole number";
        }
        if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return quoted + " is not a decimal whole number";
        }
        return {};
    },
    "DIGITS", "decimal");

void AddFamilyOption(CLI::App& sub, std::string& family) {
    sub.add_option("--family", family, "K7RA, K7RB, K7RC, K7M or K7MV (any case)")->required();
}

void AddFormatOption(CLI::App& sub, std::string& format) {
    sub.add_option("--format", format, "text (for people), tsv or json (for scripts)")
        ->check(CLI::IsMember({"text", "tsv", "json"}))
        ->capture_default_str();
}

void AddOscOption(CLI::App& sub, std::string& osc) {
    sub.add_option("--osc", osc, "Oscillator frequency in MHz (decimal point '.')")->required();
}

// --bus or --index: which bus choice, as registers and alternatives take it.
void AddChoiceOptions(CLI::App& sub, std::optional<std::string>& bus,
                      std::optional<std::string>& index) {
    sub.add_option("--bus", bus,
                   "Bus clock in MHz: the exact single-precision clock, else the bus-list text");
    sub.add_option("--index", index, "Position in the bus list, from 1")->check(kDecimalDigits);
}

void AddCustomFileOption(CLI::App& sub, std::string& file) {
    sub.add_option("--custom-file", file, "File of user oscillators")->capture_default_str();
}

Format FormatFromName(const std::string& name) {
    return name == "tsv" ? Format::Tsv : name == "json" ? Format::Json : Format::Text;
}

// Refuses, before the parser sees them, the option values that it would take
// for something else: "--osc --family K7M" would read "--family" as the
// oscillator and then trip over "K7M", and "--family= --osc 5" would read
// "--osc" as the family. An option's value may therefore not start with
// "--", and "--name=" must give one.
void CheckOptionValues(CLI::App& app, const std::vector<std::string>& args) {
    std::set<std::string> takesValue;
    for (const auto* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        for (const auto* option : sub->get_options()) {
            if (option->nonpositional() && option->get_expected_min() > 0) {
                for (const auto& name : option->get_lnames()) {
                    takesValue.insert("--" + name);
                }
            }
        }
    }
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            continue;
        }
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            const auto name = arg.substr(0, eq);
            if (takesValue.count(name) != 0 && eq + 1 == arg.size()) {
                throw UsageError(name + "= gives no value after the '='");
            }
            if (takesValue.count(name) != 0 && arg.compare(eq + 1, 2, "--") == 0) {
                throw UsageError(name + " " + Quote(arg.substr(eq + 1)) +
                                 ": a value may not start with '--'");
            }
        } else if (takesValue.count(arg) != 0 && i + 1 < args.size() &&
                   args[i + 1].starts_with("--")) {
            throw UsageError(arg + " has no value: the next argument, " + Quote(args[i + 1]) +
                             ", is an option (a value may not start with '--')");
        }
    }
}

// The arguments `add` was left with: its one frequency, which may look like
// an option ("-.5"), or an option nobody knows.
std::string AddFrequency(const std::string& positional, std::vector<std::string> extras) {
    std::erase(extras, "--");
    if (!positional.empty()) {
        extras.insert(extras.begin(), positional);
    }
    for (const auto& extra : extras) {
        if (extra.starts_with('-') && !IsDecimalSyntax(extra)) {
            throw UsageError("add: unknown option " + Quote(extra));
        }
    }
    if (extras.empty()) {
        throw UsageError("add needs a frequency in MHz");
    }
    if (extras.size() > 1) {
        std::string unexpected;
        for (std::size_t i = 1; i < extras.size(); ++i) {
            unexpected += " " + Quote(extras[i]);
        }
        throw UsageError("add takes one frequency, " + Quote(extras.front()) +
                         "; unexpected:" + unexpected);
    }
    return extras.front();
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"PLL clock calculator for the K7RA and K7M microcontroller families.", "k7pll"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("k7pll ") + k7::kVersion,
                         "Print the version and exit");

    const std::string defaultCustomFile(kCustomFileName);

    OscillatorsOptions osc;
    osc.customFile = defaultCustomFile;
    auto* oscillators =
        app.add_subcommand("oscillators", "List the oscillator frequencies offered");
    AddFamilyOption(*oscillators, osc.family);
    oscillators->add_flag("--integer-only", osc.integerOnly, "Whole megahertz values only");
    AddCustomFileOption(*oscillators, osc.customFile);

    BusesOptions bus;
    auto* buses = app.add_subcommand("buses", "List the bus clocks an oscillator can give");
    AddFamilyOption(*buses, bus.family);
    AddOscOption(*buses, bus.osc);
    buses->add_flag("--all-settings", bus.allSettings,
                    "Every valid setting, not only the one kept per bus clock");
    std::string busFormat = "text";
    AddFormatOption(*buses, busFormat);

    RegistersOptions reg;
    auto* registers =
        app.add_subcommand("registers", "Register values and statistics of bus choices");
    AddFamilyOption(*registers, reg.family);
    AddOscOption(*registers, reg.osc);
    AddChoiceOptions(*registers, reg.bus, reg.index);
    registers->add_flag("--all", reg.all, "Every bus choice");
    std::string regFormat = "text";
    registers
        ->add_option("--format", regFormat,
                     "text (for people), tsv or json (for scripts), or c: #defines for firmware")
        ->check(CLI::IsMember({"text", "tsv", "json", "c"}))
        ->capture_default_str();
    registers->footer(
        "--format c writes K7_PLL_SYNR, K7_PLL_REFDV and K7_PLL_POSTDIV (the register bytes as "
        "the window shows them, range fields merged) and K7_PLL_FDIV, after a comment with the "
        "family, oscillator, bus clock, VCO, reference, lock time and any FDIV warning. Below a "
        "bus clock of 1 MHz there is no FDIV: no K7_PLL_FDIV, and the comment carries the NVM "
        "note. It takes one choice (--bus or --index); --all is refused, since one set of names "
        "can hold only one setting.");

    TargetOptions tgt;
    tgt.oscillators = "all";
    tgt.customFile = defaultCustomFile;
    auto* target = app.add_subcommand(
        "target", "Find the oscillators that come nearest to a wanted bus clock");
    AddFamilyOption(*target, tgt.family);
    target->add_option("--bus", tgt.bus, "Wanted bus clock in MHz (decimal point '.')")->required();
    target
        ->add_option("--oscillators", tgt.oscillators,
                     "Candidates: standard (the built-in table), custom (the custom file), "
                     "integer (whole megahertz), all, or a comma-separated list such as "
                     "4,8,12.288")
        ->capture_default_str();
    target->add_option("--tolerance-ppm", tgt.tolerancePpm,
                       "Only candidates whose error is at most this many ppm (0: exact hits)");
    target->add_option("--limit", tgt.limit, "At most this many rows, the best")
        ->check(kDecimalDigits);
    AddCustomFileOption(*target, tgt.customFile);
    std::string tgtFormat = "text";
    AddFormatOption(*target, tgtFormat);
    target->footer(
        "Each candidate is searched at its oscillator-list text, as the window searches it, and "
        "only inside the family's oscillator range; list items are searched at the "
        "single-precision value nearest to the text, inside the range or not. Candidates "
        "without any setting are skipped (list items so skipped are named on stderr); a "
        "frequency met twice is listed once, under its first text. The order of all: the table "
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
        "stderr), 2 for bad input or no candidates.");

    AlternativesOptions alt;
    auto* alternatives = app.add_subcommand(
        "alternatives", "Every setting that gives one bus clock, with its margins to the limits");
    AddFamilyOption(*alternatives, alt.family);
    AddOscOption(*alternatives, alt.osc);
    AddChoiceOptions(*alternatives, alt.bus, alt.index);
    alternatives
        ->add_option("--prefer", alt.prefer,
                     "Order by low-vco, high-vco or high-ref (a higher reference also locks "
                     "sooner) and mark the best")
        ->check(CLI::IsMember({"low-vco", "high-vco", "high-ref"}));
    std::string altFormat = "text";
    AddFormatOption(*alternatives, altFormat);
    alternatives->footer(
        "Rows come in the window's order (SYNR, then REFDV ascending); mark says kept for the "
        "setting the window shows and best for the first by --prefer, whose ties keep the "
        "window's order. vco_margin and ref_margin: the distance from the VCO (reference) "
        "frequency to its nearer family limit, as a percentage of that frequency, i.e. how far "
        "the oscillator may drift before the setting leaves its limits; two decimals in text "
        "and tsv. The K7M internal reference (1 MHz) has no reference limit: n/a (null in "
        "json).");

    DecodeOptions dec;
    auto* decode =
        app.add_subcommand("decode", "Register bytes (from firmware) back to the clocks they give");
    decode->add_option("--family", dec.family, "K7RA, K7RB, K7RC, K7M or K7MV (any case)");
    decode->add_option("--osc", dec.osc, "Oscillator frequency in MHz (decimal point '.')");
    decode->add_option("--synr", dec.synr,
                       "SYNR byte, range field included: 0 to 255, decimal "
                       "(010 is 10) or 0x hexadecimal");
    decode->add_option("--refdv", dec.refdv, "REFDV byte, range field included");
    decode->add_option("--postdiv", dec.postdiv, "POSTDIV byte");
    decode->add_option("--from-header", dec.fromHeader,
                       "A header that registers --format c wrote, instead of the five above");
    std::string decFormat = "text";
    AddFormatOption(*decode, decFormat);
    decode->footer(
        "Shows the bus clock, VCO, reference, lock time and FDIV of the setting in the "
        "window's texts; whether the range fields in SYNR and REFDV are those the window writes "
        "for it; whether the setting lies inside the family's limits (and if not, which it "
        "breaks and by how much); and which setting the window keeps for the same bus clock.\n"
        "Exit status 0 inside the limits, 1 outside, 2 bad usage, 3 when the header exists "
        "but cannot be read.");

    AddOptions add;
    add.customFile = defaultCustomFile;
    auto* adder = app.add_subcommand("add", "Add a user oscillator frequency (2 to 50 MHz)");
    adder->add_option("MHZ", add.mhz, "Frequency in MHz (decimal point '.')");
    AddCustomFileOption(*adder, add.customFile);
    // A negative such as "-.5" looks like an option to the parser; it is
    // still a frequency for the add rule to refuse.
    adder->allow_extras();

    try {
        CheckOptionValues(app, args);
        // CLI11 takes a vector in reverse order.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        bus.format = FormatFromName(busFormat);
        reg.format = FormatFromName(regFormat);
        reg.cHeader = regFormat == "c";
        tgt.format = FormatFromName(tgtFormat);
        alt.format = FormatFromName(altFormat);
        dec.format = FormatFromName(decFormat);
        if (adder->parsed()) {
            add.mhz = AddFrequency(add.mhz, adder->remaining());
        }
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e, out, err); // --help, --version
        }
        if (app.get_subcommands().empty() && !args.empty() && !args.front().starts_with('-')) {
            return Usage(err, "unknown subcommand " + Quote(args.front()) +
                                  " (use oscillators, buses, registers, target, alternatives, "
                                  "decode or add)");
        }
        if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
            // The parser lists them in its own order; the user's is clearer.
            std::string unexpected;
            for (const auto& extra : app.remaining(true)) {
                unexpected += " " + Quote(extra);
            }
            return Usage(err, "unexpected arguments:" + unexpected);
        }
        return Usage(err, e.what());
    } catch (const UsageError& e) {
        return Usage(err, e.what());
    }

    try {
        if (oscillators->parsed()) {
            return RunOscillators(osc, out);
        }
        if (buses->parsed()) {
            return RunBuses(bus, out, err);
        }
        if (registers->parsed()) {
            return RunRegisters(reg, out, err);
        }
        if (target->parsed()) {
            return RunTarget(tgt, out, err);
        }
        if (alternatives->parsed()) {
            return RunAlternatives(alt, out, err);
        }
        if (decode->parsed()) {
            return RunDecode(dec, out);
        }
        return RunAdd(add, out, err);
    } catch (const UsageError& e) {
        return Usage(err, e.what());
    } catch (const SystemError& e) {
        err << "k7pll: " << OneLine(e.what()) << '\n';
        return kExitSystem;
    }
}

} // namespace

int RunK7pll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int status = kExitDone;
    try {
        status = Dispatch(args, out, err);
    } catch (const std::bad_alloc&) {
        err << "k7pll: out of memory\n";
        return kExitSystem;
    }
    // Every subcommand's output, help included, counts only once it has
    // reached the stream: a full disk must not pass for a short table.
    out.flush();
    if (!out) {
        err << "k7pll: " << OneLine("cannot write output: " + OutputFailure(out)) << '\n';
        return kExitSystem;
    }
    return status;
}

} // namespace k7::cli
