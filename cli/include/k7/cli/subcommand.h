// SPDX-License-Identifier: MIT
#pragma once
// What the subcommands' own files share: each cli/<name>.cpp has one
// function that registers its subcommand's options, help text and the
// callback that runs it, as the parser's own examples keep subcommands in
// files; cli/k7pll.cpp calls those functions.

#include "k7/cli/exit_status.h"
#include "k7/cli/table.h"
#include "k7/core/limits.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace k7 {
struct LoadProblem;
} // namespace k7

namespace CLI {
class App;
class Validator;
} // namespace CLI

namespace k7::cli {

// Where a subcommand's callback writes, and the exit status it leaves.
// The callback returns its status here or throws UsageError or SystemError.
struct Invocation {
    std::ostream& out;
    std::ostream& err;
    int status = kExitDone;
    // Set by a subcommand whose work stays done when its output is lost
    // (an add that saved the value): what was done, for the message that
    // replaces "cannot write output".
    std::string doneWithoutOutput;
};

// The options that several subcommands take, with their help texts.
void AddFamilyOption(CLI::App& sub, std::string& family);
void AddOscOption(CLI::App& sub, std::string& osc);
// --bus or --index: which bus choice, as registers and alternatives take it.
void AddChoiceOptions(CLI::App& sub, std::optional<std::string>& bus,
                      std::optional<std::string>& index);
void AddCustomFileOption(CLI::App& sub, std::string& file);

// Says on `err` why --custom-file was not read, when the load rule read
// nothing from it; a missing myosc.cfg, the usual case, goes unsaid.
void WarnCustomFileNotRead(const std::string& file, const LoadProblem& problem, std::ostream& err);
// --vco-range, --ref-range and --bus-range: expert limits, as given.
struct LimitOptions {
    std::optional<std::string> Vco;
    std::optional<std::string> Ref;
    std::optional<std::string> Bus;
};
void AddLimitOptions(CLI::App& sub, LimitOptions& options);
// What the help says of them, after the subcommand's own footer.
inline constexpr std::string_view kLimitsFooter =
    "Expert limits: --vco-range, --ref-range and --bus-range (MIN:MAX in MHz, an empty side "
    "keeps the family's) replace the family's limits in the search; SYNR keeps its divider "
    "within 63 and REFDV and POSTDIV the family's maxima. Under limits that differ from the "
    "family's, the text starts with a Limits line, every row names in breaches the family "
    "limits its setting breaks (vco, ref, bus; vco-field or ref-field where the range field "
    "is written 0x00 outside its bands), and standard error carries a note.";
// The ranges read and checked for the family; bad usage throws UsageError.
ExpertLimits ReadLimitOptions(McuFamily family, const LimitOptions& options);
// Under limits that differ from the family's, the one note on `err`.
void WriteLimitsNote(McuFamily family, const ExpertLimits& limits, std::ostream& err);

// --format text, tsv or json, defaulting to text.
void AddFormatOption(CLI::App& sub, Format& format);

// The table format that --format names ("text" for any name it does not
// list, such as registers' "c").
Format FormatFromName(const std::string& name);

// "SUB: unknown option '--famly' (did you mean --family?)" for an argument
// that the subcommand (or the tool, without one) does not know, with the
// suggestion when one of its options is one edit away.
std::string UnknownOption(const CLI::App& sub, const std::string& arg);

// Whether a leftover argument is meant as an option: a dash, then not a
// (negative) number.
bool LooksLikeOption(const std::string& arg);

// A position or a count: decimal digits only.
CLI::Validator DecimalDigits();

} // namespace k7::cli
