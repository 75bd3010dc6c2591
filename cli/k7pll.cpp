// SPDX-License-Identifier: MIT
#include "k7/cli/k7pll.h"

#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/output.h"
#include "k7/cli/subcommand.h"
#include "k7/version.h"

#include <CLI/CLI.hpp>

#include <new>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace k7::cli {

// Each subcommand's own file, cli/<name>.cpp, registers it: its options,
// help text and the callback that runs it.
void RegisterOscillators(CLI::App& app, Invocation& run);
void RegisterBuses(CLI::App& app, Invocation& run);
void RegisterRegisters(CLI::App& app, Invocation& run);
void RegisterBaud(CLI::App& app, Invocation& run);
void RegisterCan(CLI::App& app, Invocation& run);
void RegisterTarget(CLI::App& app, Invocation& run);
void RegisterSolve(CLI::App& app, Invocation& run);
void RegisterAlternatives(CLI::App& app, Invocation& run);
void RegisterDecode(CLI::App& app, Invocation& run);
void RegisterAdd(CLI::App& app, Invocation& run);

namespace {

// Errors are one line on stderr, whatever the parser's message looks like and
// whatever an echoed argument carries.
int Usage(std::ostream& err, const std::string& message) {
    err << "k7pll: " << OneLine(message) << '\n';
    return kExitUsage;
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

// Whether some subcommand has the option that `arg` names.
bool SubcommandOption(CLI::App& app, const std::string& arg) {
    const auto name = arg.substr(0, arg.find('='));
    for (const auto* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        for (const auto* option : sub->get_options()) {
            if (option->check_name(name)) {
                return true;
            }
        }
    }
    return false;
}

// "a, b or c"
std::string NameList(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return list;
}

int Dispatch(const std::vector<std::string>& args, Invocation& run) {
    std::ostream& out = run.out;
    std::ostream& err = run.err;
    CLI::App app{"PLL clock calculator for the K7RA and K7M microcontroller families.", "k7pll"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("k7pll ") + k7::kVersion,
                         "Print the version and exit");

    // In the order --help lists them.
    RegisterOscillators(app, run);
    RegisterBuses(app, run);
    RegisterRegisters(app, run);
    RegisterBaud(app, run);
    RegisterCan(app, run);
    RegisterTarget(app, run);
    RegisterSolve(app, run);
    RegisterAlternatives(app, run);
    RegisterDecode(app, run);
    RegisterAdd(app, run);
    // Set after the subcommands, which would otherwise inherit it.
    app.footer(
        "Exit status: 0 done; 1 a negative answer (the add rule refused the value, no "
        "oscillator within target --tolerance-ppm, no pair that meets every solve need, a decoded setting outside the family's "
        "limits); 2 bad usage; 3 the system failed the tool (output not written, out of "
        "memory).\n"
        "A file the tool reads (decode --from-header): 2 when the name gives no readable file "
        "(none there, an empty name, a directory, a FIFO or device, a symbolic link loop, a "
        "name too long), 3 for a read error on a file that is there. The file add writes "
        "(--custom-file): 2 for an empty name, 3 for whatever keeps the value from being "
        "written (a directory in the way, no permission, a lock held, a full disk, a file that "
        "may not be an oscillator file).");

    const auto unknownSubcommand = [&](const std::string& name) {
        // Without a filter the parser lists only the subcommands given.
        std::vector<std::string> names;
        for (const auto* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
            names.push_back(sub->get_name());
        }
        return Usage(err, "unknown subcommand " + Quote(name) + " (use " + NameList(names) + ")");
    };
    try {
        CheckOptionValues(app, args);
        // CLI11 takes a vector in reverse order. The chosen subcommand's
        // callback runs once every option is read and checked.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        return run.status;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // A mistyped subcommand stays a mistake when help is asked for:
            // the main help would pass for the subcommand's.
            if (app.get_subcommands().empty() &&
                dynamic_cast<const CLI::CallForVersion*>(&e) == nullptr) {
                for (const auto& extra : app.remaining(true)) {
                    if (!extra.starts_with('-')) {
                        return unknownSubcommand(extra);
                    }
                }
            }
            return app.exit(e, out, err); // --help, --version
        }
        if (app.get_subcommands().empty() && !args.empty() && !args.front().starts_with('-')) {
            return unknownSubcommand(args.front());
        }
        // An unknown option comes first: what the parser then says ("--family
        // is required" for "--famly") follows from it.
        // Before any subcommand, an option that a subcommand takes only
        // lacks the subcommand, as the parser says.
        const auto selected = app.get_subcommands();
        const CLI::App& sub = selected.empty() ? app : *selected.front();
        for (const auto& extra : app.remaining(true)) {
            if (LooksLikeOption(extra) && (!selected.empty() || !SubcommandOption(app, extra))) {
                return Usage(err, UnknownOption(sub, extra));
            }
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
    } catch (const SystemError& e) {
        err << "k7pll: " << OneLine(e.what()) << '\n';
        return kExitSystem;
    }
}

} // namespace

int RunK7pll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Invocation run{out, err, kExitDone, {}};
    int status = kExitDone;
    try {
        status = Dispatch(args, run);
    } catch (const std::bad_alloc&) {
        err << "k7pll: out of memory\n";
        return kExitSystem;
    }
    // Every subcommand's output, help included, counts only once it has
    // reached the stream: a full disk must not pass for a short table.
    out.flush();
    if (!out) {
        const std::string what =
            run.doneWithoutOutput.empty()
                ? "cannot write output"
                : run.doneWithoutOutput + "; only its confirmation could not be written";
        err << "k7pll: " << OneLine(what + ": " + OutputFailure(out)) << '\n';
        return kExitSystem;
    }
    return status;
}

} // namespace k7::cli
