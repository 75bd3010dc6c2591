// SPDX-License-Identifier: MIT
// `oscillators`: the oscillator list of a family, as the window fills it.

#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/subcommand.h"
#include "k7/core/calculator.h"
#include "k7/store/custom_store.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

namespace k7::cli {
namespace {

// Prints the oscillator frequencies a family offers, one per line: the callback passes the parsed
// options to a Calculator set up with the family, the whole-megahertz switch and the custom
// oscillators, and keeps the exit status in run.
struct OscillatorsOptions {
    std::string family;
    bool integerOnly = false;
    std::string customFile{kCustomFileName};
};

int RunOscillators(const OscillatorsOptions& options, std::ostream& out, std::ostream& err) {
    Calculator calc(kSep);
    calc.SetFamily(ParseFamily(options.family));
    calc.SetIntegerOnly(options.integerOnly);
    LoadProblem problem;
    calc.SetCustomOscillators(LoadCustomOscillators(options.customFile, problem));
    // A problem with the custom file goes to err, and the list is still printed.
    WarnCustomFileNotRead(options.customFile, problem, err);
    for (const auto& text : calc.OscillatorTexts()) {
        out << text << '\n';
    }
    return kExitDone;
}

} // namespace

void RegisterOscillators(CLI::App& app, Invocation& run) {
    auto options = std::make_shared<OscillatorsOptions>();
    auto* sub = app.add_subcommand("oscillators", "List the oscillator frequencies offered");
    AddFamilyOption(*sub, options->family);
    sub->add_flag("--integer-only", options->integerOnly, "Whole megahertz values only");
    AddCustomFileOption(*sub, options->customFile);
    // The callback runs after this function has returned, so it shares ownership of options; run
    // is only referenced and must outlive the parse.
    sub->callback([options, &run] { run.status = RunOscillators(*options, run.out, run.err); });
}

} // namespace k7::cli
