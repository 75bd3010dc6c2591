// SPDX-License-Identifier: MIT
#include "k7/cli/candidates.h"

#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/subcommand.h"
#include "k7/core/decimal.h"
#include "k7/store/custom_store.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <string_view>

namespace k7::cli {
namespace {

// Turns the --oscillators text into the oscillators a command searches. One of the four list words
// becomes a set of flags for the calculator, which must already hold the family; when custom
// values are wanted, their file is loaded into it first. Other text is split at commas, and each
// item is trimmed, parsed and checked against the family's range. Unusable input ends in a
// UsageError.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

} // namespace

std::string MhzRangeText(float lo, float hi) {
    return ClockText(lo) + " to " + ClockText(hi) + " MHz";
}

std::vector<CandidateOscillator> ReadCandidates(Calculator& calc, const CandidateOptions& options,
                                                std::ostream& err) {
    const auto family = calc.Family();
    const std::string& which = options.oscillators;
    if (which == "standard" || which == "custom" || which == "integer" || which == "all") {
        CandidateLists lists;
        lists.Standard = which == "standard" || which == "all";
        lists.Custom = which == "custom" || which == "all";
        lists.Integer = which == "integer" || which == "all";
        // Only a list that takes the user's values reads their file.
        LoadProblem problem;
        if (lists.Custom) {
            calc.SetCustomOscillators(LoadCustomOscillators(options.customFile, problem));
        }
        auto candidates = calc.Candidates(lists);
        // Only "custom" by itself is refused when nothing is left. The load problem is tested
        // first, because a file that was not read says nothing about the range of its values. With
        // "all", a load problem goes to the warning below and the other lists still count.
        if (which == "custom" && candidates.empty()) {
            if (!problem.Reason.empty()) {
                throw UsageError("no candidate oscillators: " + Quote(options.customFile) +
                                 " was not read: " + problem.Reason);
            }
            const auto profile = ProfileFor(family);
            throw UsageError("no candidate oscillators: " + Quote(options.customFile) +
                             " holds no frequency in the " + std::string(FamilyName(family)) +
                             " oscillator range " + MhzRangeText(profile.OscMin, profile.OscMax));
        }
        WarnCustomFileNotRead(options.customFile, problem, err);
        return candidates;
    }
    if (Trimmed(which).empty()) {
        throw UsageError("--oscillators is empty: give standard, custom, integer, all or a "
                         "comma-separated list such as 4,8,12.288");
    }
    std::vector<CandidateOscillator> candidates;
    std::size_t begin = 0;
    // The test is <= so that the empty item after a trailing comma is parsed too, not dropped:
    // "4,8," has size 4, and begin takes 0, 2 and 4. Without that comma, "4,8" ends at begin 4,
    // past its size of 3. The min below turns npos into the end of the text for the last item.
    while (begin <= which.size()) {
        const auto end = std::min(which.find(',', begin), which.size());
        auto text = Trimmed(std::string_view(which).substr(begin, end - begin));
        const float osc = ParseFrequency(text, "--oscillators item");
        // "8,12,288" from a user whose decimal point is a comma would
        // otherwise find 288 MHz an exact hit.
        if (!InOscillatorRange(family, osc)) {
            const auto profile = ProfileFor(family);
            throw UsageError("--oscillators item " + Quote(text) + " is outside the " +
                             std::string(FamilyName(family)) + " oscillator range " +
                             MhzRangeText(profile.OscMin, profile.OscMax) +
                             (family == kK7M ? " (or 1 MHz, the internal reference)" : ""));
        }
        // Moved only here, since the range error above still quotes the text.
        AddCandidate(candidates, {std::move(text), osc, CandidateSource::List});
        begin = end + 1;
    }
    return candidates;
}

// The options are bound by reference, so the struct must live until the command line has been
// parsed. The file name gets its default here because the struct starts it empty.
void AddCandidateOptions(CLI::App& sub, CandidateOptions& options) {
    options.customFile = std::string(kCustomFileName);
    sub.add_option("--oscillators", options.oscillators,
                   "Candidates: standard (the built-in table), custom (the custom file), "
                   "integer (whole megahertz), all, or a comma-separated list such as "
                   "4,8,12.288")
        ->capture_default_str();
    AddCustomFileOption(sub, options.customFile);
}

} // namespace k7::cli
