#include "k7pll.h"

#include "commands.h"
#include "custom_store.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

namespace k7::cli {
namespace {

// Errors are one line on stderr, whatever the parser's message looks like and
// whatever control characters an echoed argument carries.
std::string OneLine(std::string message) {
    std::replace_if(
        message.begin(), message.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    while (!message.empty() && message.back() == ' ') {
        message.pop_back();
    }
    return message;
}

void AddFamilyOption(CLI::App& sub, std::string& family) {
    sub.add_option("--family", family, "K7RA, K7RB, K7RC, K7M or K7MV (any case)")->required();
}

void AddFormatOption(CLI::App& sub, std::string& format) {
    sub.add_option("--format", format, "text (for people), tsv or json (for scripts)")
        ->check(CLI::IsMember({"text", "tsv", "json"}))
        ->capture_default_str();
}

Format FormatFromName(const std::string& name) {
    return name == "tsv" ? Format::Tsv : name == "json" ? Format::Json : Format::Text;
}

} // namespace

int RunK7pll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"PLL clock calculator for the K7RA and K7M microcontroller families.", "k7pll"};
    app.require_subcommand(1);

    const std::string defaultCustomFile(kCustomFileName);

    OscillatorsOptions osc;
    osc.customFile = defaultCustomFile;
    auto* oscillators =
        app.add_subcommand("oscillators", "List the oscillator frequencies offered");
    AddFamilyOption(*oscillators, osc.family);
    oscillators->add_flag("--integer-only", osc.integerOnly, "Whole megahertz values only");
    oscillators->add_option("--custom-file", osc.customFile, "File of user oscillators")
        ->capture_default_str();

    BusesOptions bus;
    auto* buses = app.add_subcommand("buses", "List the bus clocks an oscillator can give");
    AddFamilyOption(*buses, bus.family);
    buses->add_option("--osc", bus.osc, "Oscillator frequency in MHz (decimal point '.')")
        ->required();
    buses->add_flag("--all-settings", bus.allSettings,
                    "Every valid setting, not only the one kept per bus clock");
    std::string busFormat = "text";
    AddFormatOption(*buses, busFormat);

    RegistersOptions reg;
    auto* registers =
        app.add_subcommand("registers", "Register values and statistics of bus choices");
    AddFamilyOption(*registers, reg.family);
    registers->add_option("--osc", reg.osc, "Oscillator frequency in MHz (decimal point '.')")
        ->required();
    registers->add_option("--bus", reg.bus,
                          "Bus clock in MHz: the exact single-precision clock, else the "
                          "bus-list text");
    registers->add_option("--index", reg.index, "Position in the bus list, from 1");
    registers->add_flag("--all", reg.all, "Every bus choice");
    std::string regFormat = "text";
    AddFormatOption(*registers, regFormat);

    AddOptions add;
    add.customFile = defaultCustomFile;
    auto* adder = app.add_subcommand("add", "Add a user oscillator frequency (2 to 50 MHz)");
    adder->add_option("MHZ", add.mhz, "Frequency in MHz (decimal point '.')");
    adder->add_option("--custom-file", add.customFile, "File of user oscillators")
        ->capture_default_str();
    // A negative such as "-.5" looks like an option to the parser; it is
    // still a frequency for the add rule to refuse.
    adder->allow_extras();

    try {
        // CLI11 takes a vector in reverse order.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        bus.format = FormatFromName(busFormat);
        reg.format = FormatFromName(regFormat);
        if (adder->parsed()) {
            auto extras = adder->remaining();
            std::erase(extras, "--");
            if (!add.mhz.empty()) {
                extras.insert(extras.begin(), add.mhz);
            }
            if (extras.size() != 1) {
                throw UsageError(extras.empty() ? "add needs a frequency in MHz"
                                                : "add takes one frequency, got " +
                                                      std::to_string(extras.size()) + " arguments");
            }
            add.mhz = extras.front();
        }
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return app.exit(e, out, err); // --help
        }
        if (app.get_subcommands().empty() && !args.empty() && !args.front().starts_with('-')) {
            err << "k7pll: "
                << OneLine("unknown subcommand '" + args.front() +
                           "' (use oscillators, buses, registers or add)")
                << '\n';
            return 2;
        }
        err << "k7pll: " << OneLine(e.what()) << '\n';
        return 2;
    } catch (const UsageError& e) {
        err << "k7pll: " << OneLine(e.what()) << '\n';
        return 2;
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
        return RunAdd(add, out, err);
    } catch (const UsageError& e) {
        err << "k7pll: " << OneLine(e.what()) << '\n';
        return 2;
    }
}

} // namespace k7::cli
