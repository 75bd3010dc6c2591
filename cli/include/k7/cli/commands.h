// SPDX-License-Identifier: MIT
#pragma once
// The subcommands over already parsed options.

#include "k7/cli/table.h"

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

namespace k7::cli {

// Bad usage or input that only the command itself can recognise (an unknown
// family, an oscillator that is not a positive number, a bus that matches no
// choice). The caller prints it as one line and exits with status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The system failed the tool: a file that exists could not be read, output
// not written. The caller prints it as one line and exits with status 3.
struct SystemError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OscillatorsOptions {
    std::string family;
    bool integerOnly = false;
    std::string customFile;
};

struct BusesOptions {
    std::string family;
    std::string osc;
    bool allSettings = false;
    Format format = Format::Text;
};

struct RegistersOptions {
    std::string family;
    std::string osc;
    std::optional<std::string> bus;
    std::optional<std::string> index; // decimal digits
    bool all = false;
    Format format = Format::Text;
    bool cHeader = false; // --format c: one choice as C #defines instead of a table
};

struct TargetOptions {
    std::string family;
    std::string bus;
    std::string oscillators; // standard, custom, integer, all, or a list of texts
    std::optional<std::string> tolerancePpm;
    std::optional<std::string> limit; // decimal digits
    std::string customFile;
    Format format = Format::Text;
};

struct AlternativesOptions {
    std::string family;
    std::string osc;
    std::optional<std::string> bus;
    std::optional<std::string> index;  // decimal digits
    std::optional<std::string> prefer; // low-vco, high-vco or high-ref
    Format format = Format::Text;
};

struct DecodeOptions {
    std::optional<std::string> family;
    std::optional<std::string> osc;
    std::optional<std::string> synr;
    std::optional<std::string> refdv;
    std::optional<std::string> postdiv;
    std::optional<std::string> fromHeader;
    Format format = Format::Text;
};

struct AddOptions {
    std::string mhz;
    std::string customFile;
};

// Each returns the exit status or throws UsageError.
int RunOscillators(const OscillatorsOptions& options, std::ostream& out);
int RunBuses(const BusesOptions& options, std::ostream& out, std::ostream& err);
int RunRegisters(const RegistersOptions& options, std::ostream& out, std::ostream& err);
int RunAdd(const AddOptions& options, std::ostream& out, std::ostream& err);
int RunTarget(const TargetOptions& options, std::ostream& out, std::ostream& err);
int RunAlternatives(const AlternativesOptions& options, std::ostream& out, std::ostream& err);
// 0 when the setting lies inside the family's limits, 1 when it does not.
int RunDecode(const DecodeOptions& options, std::ostream& out);

} // namespace k7::cli
