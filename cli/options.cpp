// SPDX-License-Identifier: MIT
// The options that several subcommands take.

#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/subcommand.h"
#include "k7/core/limit_reading.h"
#include "k7/core/limit_search.h"
#include "k7/core/limit_texts.h"
#include "k7/store/custom_store.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace k7::cli {
namespace {

// One insertion, deletion, substitution or swap of neighbours turns `a` into `b`.
bool OneEditApart(std::string_view a, std::string_view b) {
    // With `a` the shorter text, an insertion and a deletion become one case, and the subtraction
    // below cannot wrap.
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    if (b.size() - a.size() > 1) {
        return false;
    }
    std::size_t i = 0;
    // Stops at the first difference, or at the end of `a` when `a` is a prefix of `b`.
    while (i < a.size() && a[i] == b[i]) {
        ++i;
    }
    if (i == b.size()) {
        return false; // the same
    }
    // `b` has one character more, so without its `b[i]` the rests must agree: "--famly" and
    // "--family" part at i = 5, and skipping the 'i' leaves "ly" on both sides.
    if (a.size() < b.size()) {
        return a.substr(i) == b.substr(i + 1);
    }
    // Equal lengths: either one character differs, or two neighbours are swapped. "--ocs" and
    // "--osc" part at i = 3, where 'c','s' faces 's','c' and nothing follows. The bound on i + 1
    // keeps both the indexing and `substr(i + 2)` within the text.
    return a.substr(i + 1) == b.substr(i + 1) ||
           (i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
            a.substr(i + 2) == b.substr(i + 2));
}

// The first entry is the one that the help shows as the default.
constexpr std::array<std::pair<std::string_view, Format>, 3> kFormatNames{{
    {"text", Format::Text},
    {"tsv", Format::Tsv},
    {"json", Format::Json},
}};

} // namespace

void AddFamilyOption(CLI::App& sub, std::string& family) {
    sub.add_option("--family", family, "K7RA, K7RB, K7RC, K7M or K7MV (any case)")->required();
}

void AddOscOption(CLI::App& sub, std::string& osc) {
    sub.add_option("--osc", osc, "Oscillator frequency in MHz (decimal point '.')")->required();
}

// Neither option is required here, nor do they exclude each other; an empty optional tells the
// caller that the option was not given.
void AddChoiceOptions(CLI::App& sub, std::optional<std::string>& bus,
                      std::optional<std::string>& index) {
    sub.add_option("--bus", bus,
                   "Bus clock in MHz: the exact single-precision clock, else the bus-list text");
    sub.add_option("--index", index, "Position in the bus list, from 1")->check(DecimalDigits());
}

// The help shows the value that `file` holds at this call, so the caller sets its default
// beforehand.
void AddCustomFileOption(CLI::App& sub, std::string& file) {
    sub.add_option("--custom-file", file, "File of user oscillators")->capture_default_str();
}

void WarnCustomFileNotRead(const std::string& file, const LoadProblem& problem, std::ostream& err) {
    // The silence covers only the default name exactly as spelled: a missing file given under
    // another path is reported.
    if (problem.Reason.empty() || (problem.Missing && file == kCustomFileName)) {
        return;
    }
    err << "k7pll: " << OneLine("warning: " + Quote(file) + " was not read: " + problem.Reason)
        << '\n';
}

namespace {

// Same order as `given` in ReadLimitOptions and as kLimitKinds, since one index runs through all
// three.
constexpr std::array<std::string_view, 3> kRangeOptions{"--vco-range", "--ref-range",
                                                        "--bus-range"};

} // namespace

void AddLimitOptions(CLI::App& sub, LimitOptions& options) {
    sub.add_option("--vco-range", options.Vco,
                   "Expert limit MIN:MAX of the VCO in MHz; an empty side keeps the family's");
    sub.add_option("--ref-range", options.Ref, "Expert limit MIN:MAX of the reference in MHz");
    sub.add_option("--bus-range", options.Bus, "Expert limit MIN:MAX of the bus clock in MHz");
}

ExpertLimits ReadLimitOptions(McuFamily family, const LimitOptions& options) {
    ExpertLimits limits;
    const std::array<const std::optional<std::string>*, 3> given{&options.Vco, &options.Ref,
                                                                 &options.Bus};
    for (std::size_t i = 0; i < given.size(); ++i) {
        // An option not given leaves its range as ExpertLimits constructs it.
        if (!*given.at(i)) {
            continue;
        }
        const auto read = ReadLimitRange(**given.at(i), kRangeOptions.at(i), kSep);
        if (!read.Range) {
            throw UsageError(read.Error);
        }
        RangeOf(limits, kLimitKinds[i]) = *read.Range;
    }
    // Checked once all three ranges are in place, so a range that cannot be read is reported
    // before one that does not suit the family.
    const auto check = CheckLimits(family, limits, kRangeOptions);
    if (check.Bad) {
        throw UsageError(check.Error);
    }
    return limits;
}

void WriteLimitsNote(McuFamily family, const ExpertLimits& limits, std::ostream& err) {
    // Ranges that merely repeat the family's own limits bring no note.
    if (LimitsChanged(family, limits)) {
        err << "k7pll: " << LimitsNote(family) << '\n';
    }
}

void AddFormatOption(CLI::App& sub, Format& format) {
    std::vector<std::string> names;
    names.reserve(kFormatNames.size());
    for (const auto& [name, value] : kFormatNames) {
        names.emplace_back(name);
    }
    // The callback keeps a reference to `format`, which must outlive the parse. It runs only when
    // the option is given, so the caller's initial value is the real default; `default_str` only
    // sets what the help shows.
    sub.add_option_function<std::string>(
           "--format", [&format](const std::string& name) { format = FormatFromName(name); },
           "text (for people), tsv or json (for scripts)")
        ->check(CLI::IsMember(names))
        ->default_str(names.front());
}

// Names match exactly, case included.
Format FormatFromName(const std::string& name) {
    for (const auto& [text, format] : kFormatNames) {
        if (text == name) {
            return format;
        }
    }
    return Format::Text;
}

// A lone "-" is not an option, and neither is a number such as "-5".
bool LooksLikeOption(const std::string& arg) {
    return arg.size() > 1 && arg.front() == '-' && !IsDecimalSyntax(arg);
}

std::string UnknownOption(const CLI::App& sub, const std::string& arg) {
    // "--famly=K7RA" is the option "--famly".
    const auto name = arg.substr(0, arg.starts_with("--") ? arg.find('=') : std::string::npos);
    std::string message = "unknown option " + Quote(name);
    if (sub.get_parent() != nullptr) {
        message = sub.get_name() + ": " + message;
    }
    // The first near match in registration order wins. Long names come without their dashes, which
    // are put back for the comparison; "-bus" is therefore one insertion away from "--bus".
    for (const auto* option : sub.get_options()) {
        for (const auto& longName : option->get_lnames()) {
            if (OneEditApart(name, "--" + longName)) {
                message += " (did you mean --" + longName + "?)";
                return message;
            }
        }
    }
    return message;
}

// A position or a count is decimal digits, read in base 10 whatever its
// leading zeros: a C-style 012 or 0x10 would name another choice silently.
CLI::Validator DecimalDigits() {
    // The parser takes a returned text as the refusal and an empty one as acceptance. The tests
    // run from the particular to the general, so the first that applies gives the most telling
    // reason.
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            // Comes first because `front()` below needs a character and `all_of` would accept an
            // empty text.
            if (text.empty()) {
                return "the value is empty; it takes a decimal whole number";
            }
            const std::string quoted = Quote(text);
            // Tested before the blank, because the quoted text shows both alike.
            if (HasControlCharacter(text)) {
                return quoted +
                       " holds a control character (shown as a blank); it takes digits only";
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
            // Compared by range, so the locale has no say in what counts as a digit.
            if (!std::all_of(text.begin(), text.end(),
                             [](char c) { return c >= '0' && c <= '9'; })) {
                return quoted + " is not a decimal whole number";
            }
            // The size of the number is not checked here: a run of digits too long for any integer
            // type passes too.
            return {};
        },
        "DIGITS", "decimal");
}

} // namespace k7::cli
