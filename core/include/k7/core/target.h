// SPDX-License-Identifier: MIT
#pragma once
// The nearest bus clock to a wanted one over a set of candidate oscillators.

#include "k7/core/family.h"
#include "k7/core/limits.h"
#include "k7/core/oscillators.h"
#include "k7/core/search.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// Where a candidate comes from. K7M's internal reference (the list's 1 MHz
// item) is its own source, whichever list offered it.
enum class CandidateSource : std::uint8_t { Standard, Custom, Integer, Internal, List };

// "standard", "custom", "integer", "internal", "list".
std::string_view CandidateSourceName(CandidateSource source);

struct CandidateOscillator {
    std::string Text; // the oscillator-list text, or the text a user typed
    float Osc;        // the frequency searched: the text read back, MHz
    CandidateSource Source;
};

// Appends the candidate unless its frequency is already in the list: the
// same frequency would only give the same row twice. Returns whether it was
// appended.
bool AddCandidate(std::vector<CandidateOscillator>& list, CandidateOscillator candidate);

// Which of the window's oscillator lists supply candidates.
struct CandidateLists {
    bool Standard = false; // the built-in table
    bool Custom = false;   // the user's values
    bool Integer = false;  // whole megahertz
};

// The items of the chosen lists for the family, in the order standard,
// custom, integer, each searched at its list text (read with `sep`) as the
// window searches it; repeats of a frequency are dropped.
std::vector<CandidateOscillator>
ListedCandidates(McuFamily family, CandidateLists lists,
                 std::span<const float, kCustomOscillatorCount> custom, char sep);

// Whether a wanted bus clock lies inside the family's bus range (inclusive).
bool InBusRange(const FamilyProfile& profile, float fbus);

// The find tool's two fields, read as its dialog reads them: the wanted bus
// clock inside the family's bus range, and a tolerance in ppm of 0 or more
// (blank: none). On a bad field, which one and the message that says what
// to give.
struct TargetFields {
    enum class Field : std::uint8_t { None, Bus, Tolerance };
    float Wanted = 0.0f;
    std::optional<double> TolerancePpm;
    Field Bad = Field::None;
    std::string Error;
};
TargetFields ReadTargetFields(const FamilyProfile& profile, std::string_view busText,
                              std::string_view toleranceText, char sep);

inline constexpr std::string_view kNoCandidates =
    "No candidate oscillators: tick a list that has some.";
inline constexpr std::string_view kNoCandidateSetting = "No candidate has a setting.";

struct TargetRow {
    std::size_t Candidate; // position in the candidate list
    CandidateOscillator Oscillator;
    std::size_t BusIndex; // position of the choice in the candidate's bus list, from 0
    PllSolution Setting;  // the bus choice: the setting the window keeps
    double ErrorMhz;      // achieved minus wanted bus clock
    double ErrorPpm;      // ErrorMhz relative to the wanted clock, times 1e6
    std::string BusText;  // the bus-list text
    std::string FvcoText; // the window's VCO and reference texts
    std::string FrefText;
    std::uint8_t Breaches; // the family limits the setting breaks (see Breach)
};

struct TargetResult {
    // Best first: by absolute error, equal errors in candidate order; cut
    // to the tolerance and the limit.
    std::vector<TargetRow> Rows;
    // The best row before the tolerance cut, to name when Rows is empty.
    // Empty only when no candidate has any setting.
    std::optional<TargetRow> Nearest;
    // Positions of candidates that have no setting at all.
    std::vector<std::size_t> Skipped;
};

// For each candidate, the bus choice whose clock comes nearest to `wanted`
// (of two at the same distance the lower), ranked over all candidates.
// Errors are formed in double from the two single-precision clocks, so
// equal errors are real ties. `tolerancePpm` drops rows whose absolute
// error exceeds it; `limit` keeps at most that many rows. `sep` is the
// decimal separator of the rows' texts. The search runs under `limits`.
TargetResult FindTarget(McuFamily family, float wanted,
                        std::span<const CandidateOscillator> candidates,
                        std::optional<double> tolerancePpm, std::optional<std::size_t> limit,
                        char sep, const ExpertLimits& limits = {});

} // namespace k7
