// SPDX-License-Identifier: MIT
#pragma once
// What the subcommands' own files share: each cli/<name>.cpp has one
// function that registers its subcommand's options, help text and the
// callback that runs it, as the parser's own examples keep subcommands in
// files; cli/k7pll.cpp calls those functions.

#include "k7/cli/exit_status.h"
#include "k7/cli/table.h"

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
