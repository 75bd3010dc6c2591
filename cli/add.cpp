// SPDX-License-Identifier: MIT
// `add`: a user oscillator frequency appended to the custom file by the add
// rule, with the rule's own messages.

#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/subcommand.h"
#include "k7/core/calculator.h"
#include "k7/core/convert.h"
#include "k7/store/custom_store.h"

#include <CLI/CLI.hpp>

#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace k7::cli {
namespace {

struct AddOptions {
    std::string mhz;
    std::string customFile{kCustomFileName};
};

// The arguments `add` was left with: its one frequency, which may look like
// an option ("-.5"), or an option nobody knows.
std::string AddFrequency(const CLI::App& sub, const std::string& positional,
                         std::vector<std::string> extras) {
    std::erase(extras, "--");
    if (!positional.empty()) {
        extras.insert(extras.begin(), positional);
    }
    for (const auto& extra : extras) {
        if (LooksLikeOption(extra)) {
            throw UsageError(UnknownOption(sub, extra));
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

int RunAdd(const AddOptions& options, Invocation& run) {
    float value = 0.0f;
    if (const auto converted = TextToSingle(options.mhz, kSep)) {
        value = *converted;
    } else if (IsDecimalSyntax(options.mhz)) {
        // Too large even for the extended format: still a number, and the
        // add rule's range test is what refuses it.
        value = IsNegativeText(options.mhz) ? -std::numeric_limits<float>::infinity()
                                            : std::numeric_limits<float>::infinity();
    } else {
        throw UsageError(NotADecimalNumber("", options.mhz));
    }
    // An empty name is a slip on the command line, not a file the system
    // failed to write.
    if (options.customFile.empty()) {
        throw UsageError("add: --custom-file is empty; it takes the name of the file to add to");
    }
    // One run is one start of the calculator: its load and its check count
    // as of the lock that its append takes, so that runs at the same time
    // add a value once. The load before it refuses early what it can, and a
    // refusal then is true of that moment.
    Calculator calc(kSep);
    calc.SetCustomOscillators(LoadCustomOscillators(options.customFile));
    AddSettings settings;
    settings.checkUnderLock = true;
    // The values the calculator holds, as the window's add hands them over.
    const auto result =
        AddCustomOscillator(value, calc.State().CustomOscillators, options.customFile, settings);
    switch (result.Outcome) {
    case AddOutcome::Added:
        if (!result.Warning.empty()) {
            run.err << "k7pll: " << OneLine("warning: " + result.Warning) << '\n';
        }
        // Retried after a lost confirmation, the add would only answer that
        // the value is already defined.
        run.doneWithoutOutput = options.mhz + " MHz was added to " + Quote(options.customFile);
        run.out << result.Message << '\n';
        return kExitDone;
    case AddOutcome::WriteFailed:
        run.err << "k7pll: " << OneLine(result.Message) << '\n';
        return kExitSystem;
    case AddOutcome::OutOfRange:
    case AddOutcome::InStandardList:
    case AddOutcome::AlreadyDefined:
        break;
    }
    // The add rule's own texts, as the window shows them, after the tool's
    // name as every line on stderr.
    run.err << "k7pll: " << OneLine(result.Message) << '\n';
    return kExitNegative;
}

} // namespace

void RegisterAdd(CLI::App& app, Invocation& run) {
    auto options = std::make_shared<AddOptions>();
    auto* sub = app.add_subcommand("add", "Add a user oscillator frequency (2 to 50 MHz)");
    sub->add_option("MHZ", options->mhz, "Frequency in MHz (decimal point '.')");
    AddCustomFileOption(*sub, options->customFile);
    // A negative such as "-.5" looks like an option to the parser; it is
    // still a frequency for the add rule to refuse.
    sub->allow_extras();
    sub->footer("Exit status 0 added, 1 refused by the add rule, 2 bad usage (an empty "
                "--custom-file name included), 3 for whatever keeps the value from being "
                "written (a directory in the way, no permission, a lock held, a full disk, a "
                "file that may not be an oscillator file), and 3 also when the value was added "
                "but its confirmation could not be written, as stderr then says.");
    sub->callback([options, sub, &run] {
        options->mhz = AddFrequency(*sub, options->mhz, sub->remaining());
        run.status = RunAdd(*options, run);
    });
}

} // namespace k7::cli
