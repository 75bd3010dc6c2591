// SPDX-License-Identifier: MIT
#pragma once
// The candidate oscillators of the commands that search many (target,
// solve): a list of the window's, or the user's own shortlist.

#include "k7/core/calculator.h"
#include "k7/core/family.h"
#include "k7/core/target.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
} // namespace CLI

namespace k7::cli {

struct CandidateOptions {
    std::string oscillators = "all"; // standard, custom, integer, all, or a list of texts
    std::string customFile;
};

// --oscillators and --custom-file.
void AddCandidateOptions(CLI::App& sub, CandidateOptions& options);

// The candidates the options name for the family, in the order of the
// lists; bad usage throws UsageError, a custom file not read is said on `err`.
// The calculator's family decides, and a list that takes the user's values
// loads their file into it.
std::vector<CandidateOscillator> ReadCandidates(Calculator& calc, const CandidateOptions& options,
                                                std::ostream& err);

// "0.5 to 50 MHz"
std::string MhzRangeText(float lo, float hi);

} // namespace k7::cli
