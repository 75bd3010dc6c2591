// SPDX-License-Identifier: MIT
// `baud`: the divisor, rate and error of each wanted baud rate at a bus
// clock, for the firmware's UART.

#include "k7/core/baud.h"
#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/subcommand.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>

namespace k7::cli {
namespace {

// Shows how closely a UART can meet each wanted baud rate at a chosen bus clock. RunBaud reads the
// rates and counts from text, finds the bus clock through ChosenOscillator, and turns each result
// of BaudRates into a table row. The defaults are texts too, DefaultRates joining the built-in
// rates with commas, so typed and default values take the same path through the readers. Notices
// go to err and the table to out, once all input has been read.
std::string DefaultRates() {
    std::string text;
    for (const auto rate : kDefaultBaudRates) {
        // The comma goes before each rate but the first: 9600 and 19200 would give "9600,19200".
        text += (text.empty() ? "" : ",") + std::to_string(rate);
    }
    return text;
}

struct BaudOptions {
    std::string family;
    std::string osc;
    std::string bus;
    std::string rates = DefaultRates();
    std::string oversampling = std::to_string(kDefaultOversampling);
    std::string divisorMax = std::to_string(kDefaultDivisorMax);
    Format format = Format::Text;
};

int RunBaud(const BaudOptions& options, std::ostream& out, std::ostream& err) {
    const auto rates = ReadBaudRates(options.rates, "--rates");
    // The reader reports a bad list by a text, empty when all went well; it becomes a usage error
    // before any oscillator is looked up.
    if (!rates.Error.empty()) {
        throw UsageError(rates.Error);
    }
    const auto oversampling = ValueOf(ReadBaudCount(options.oversampling, "--oversampling"));
    const auto divisorMax = ValueOf(ReadBaudCount(options.divisorMax, "--divisor-max"));
    const ChosenOscillator chosen(options.family, options.osc);
    const auto bus = chosen.SelectBus(options.bus);

    Table table;
    table.columns = {"rate", "divisor", "actual", "error"};
    // Taken by non-const reference so that the two texts can be moved into the table.
    for (auto& row : chosen.Calc().BaudRates(bus, rates.Rates, oversampling, divisorMax)) {
        table.rows.push_back({static_cast<long long>(row.Wanted),
                              static_cast<long long>(row.Divisor), std::move(row.RateText),
                              std::move(row.ErrorText)});
        // Read after the push, so the first row gets 1.
        table.positions.push_back(table.rows.size());
    }
    chosen.WriteNotices(err);
    WriteTable(table, options.format, out);
    return kExitDone;
}

} // namespace

void RegisterBaud(CLI::App& app, Invocation& run) {
    // The field initializers must have run before capture_default_str below, which copies the
    // current values into the help.
    auto options = std::make_shared<BaudOptions>();
    auto* sub = app.add_subcommand("baud", "Baud rates a UART can run at a bus clock");
    AddFamilyOption(*sub, options->family);
    AddOscOption(*sub, options->osc);
    sub->add_option("--bus", options->bus,
                    "Bus clock in MHz: the exact single-precision clock, else the bus-list text")
        ->required();
    sub->add_option("--rates", options->rates, "Wanted rates in baud, separated by commas")
        ->capture_default_str();
    sub->add_option("--oversampling", options->oversampling, "Clocks per bit")
        ->capture_default_str();
    sub->add_option("--divisor-max", options->divisorMax, "Largest divisor N the UART takes")
        ->capture_default_str();
    AddFormatOption(*sub, options->format);
    // For example, 9600 baud at 24 MHz with 16 clocks per bit needs N = 156.25; 156 gives 9615.4
    // baud, an error of 0.16 %, and is nearer than 157 with 9554.1.
    sub->footer("For each rate: the whole divisor N from 1 to --divisor-max whose rate, bus / "
                "(oversampling x N), lies nearest the wanted rate (the larger N on a tie), that "
                "rate in baud with one decimal, and its error, (actual - wanted) / wanted, in "
                "percent with two decimals, rounded half away from zero. Computed exactly on the "
                "single-precision bus clock; json carries the same texts.");
    sub->callback([options, &run] { run.status = RunBaud(*options, run.out, run.err); });
}

} // namespace k7::cli
