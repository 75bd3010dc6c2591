// SPDX-License-Identifier: MIT
#pragma once
// The clock budget: every candidate oscillator and bus-list entry that meets
// all of an engineer's clock needs at once, each need checked by the rule of
// its own tool, and, when none does, which need left none and the pair that
// came nearest.

#include "k7/core/baud.h"
#include "k7/core/can.h"
#include "k7/core/family.h"
#include "k7/core/limit_search.h"
#include "k7/core/limits.h"
#include "k7/core/search.h"
#include "k7/core/target.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

enum class NeedKind : std::uint8_t {
    Bus,   // the bus clock inside a window
    Uart,  // a baud rate within an error, as `baud` shows it
    Flash, // the flash can be written: a bus clock of 1 MHz or more, no FDIV warning
    Can,   // a CAN bit rate with at least one timing of the CAN tool's rule
};

struct BudgetNeed {
    NeedKind Kind = NeedKind::Bus;
    // Bus: the window in MHz, inclusive, and its texts as given.
    float Min = 0.0f;
    float Max = 0.0f;
    std::string MinText;
    std::string MaxText;
    // Uart: the rate in baud and the error it may have as shown, in
    // hundredths of a percent, with that allowance's text ("0.5").
    // Can: the bit rate, with the rate error in percent and the
    // sample-point window as the CAN tool takes them (plain decimals).
    std::uint32_t Rate = 0;
    std::uint64_t AllowedHundredths = 0;
    std::string AllowedText;
    std::string RateError = "0";
    std::string SamplePointMin = "0";
    std::string SamplePointMax = "100";
};

// "bus", "uart 115200", "can 500000", "flash": the need's name in rows and
// messages.
std::string NeedName(const BudgetNeed& need);
// "20 to 25 MHz", "0.5 %", "1 MHz or more": what the need allows.
std::string NeedAllowanceText(const BudgetNeed& need);

// The needs as typed, each read with the message that names `subject`
// ("--uart"). A window MIN:MAX in MHz (positive, MIN up to MAX); a rate
// RATE[:ERR] in baud from 1, ERR in percent of 0 or more (default 1.0),
// read as `buses --baud-error` reads it.
struct NeedReading {
    std::optional<BudgetNeed> Need;
    std::string Error;
};
NeedReading ReadBusNeed(std::string_view text, std::string_view subject, char sep);
NeedReading ReadUartNeed(std::string_view text, std::string_view subject, char sep);
// RATE[:ERR[:SPMIN-SPMAX]]: a bit rate from 1 bit/s, its rate error in
// percent (default 0) and sample-point window in percent (default the whole
// range), read by the CAN tool's readers.
NeedReading ReadCanNeed(std::string_view text, std::string_view subject, char sep);
BudgetNeed FlashNeed();
// "--uart 115200 is given twice: give each rate once" when needs[at] is a UART
// or CAN rate that an earlier need already names (its figures would stand
// twice under one name), else empty; `subject` names the need as its face
// takes it.
std::string RepeatedRateError(const std::vector<BudgetNeed>& needs, std::size_t at,
                              std::string_view subject);

// The oscillator's tolerance in ppm: a whole number from 0 to 999999.
struct PpmReading {
    std::optional<std::uint32_t> Ppm;
    std::string Error;
};
PpmReading ReadOscPpm(std::string_view text, std::string_view subject);

struct BudgetQuestion {
    McuFamily Family = kK7RA;
    std::vector<CandidateOscillator> Candidates;
    ExpertLimits Limits;
    std::vector<BudgetNeed> Needs; // in the order given
    // With a tolerance, each rate's divisor is chosen at the nominal clock,
    // as firmware fixes it, and must also hold at the clock scaled by
    // (1 - ppm x 10^-6) and by (1 + ppm x 10^-6).
    std::uint32_t OscPpm = 0;
    std::uint32_t Oversampling = kDefaultOversampling;
    std::uint32_t DivisorMax = kDefaultDivisorMax;
    // The CAN controller's ranges and the bus delay, as the CAN tool takes
    // them; each CAN need brings its rate, error and window. Its clock is
    // the bus clock or the oscillator.
    CanQuestion Can;
    bool CanClockIsOscillator = false;
    std::optional<std::size_t> Limit; // at most this many rows, the first
    char Sep = '.';
};

// One need's figures at a pair. Bus and flash have none.
struct NeedFigures {
    std::string Error;     // the error in percent, as `baud` or `can` shows it
    std::string SlowError; // with a tolerance: at the clock scaled down ...
    std::string FastError; // ... and up; else empty
    // Can: the timing, the first in the CAN tool's order that holds.
    std::uint32_t Brp = 0;
    std::uint32_t Tq = 0; // NBT
    std::string SamplePoint;
    std::string Tolerance;
};

struct BudgetRow {
    std::size_t Candidate = 0; // position in the candidate list
    CandidateOscillator Oscillator;
    std::size_t BusIndex = 0; // position in the candidate's bus list, from 0
    PllSolution Setting{};
    std::string BusText;
    std::string SynrText; // the register bytes as the window shows them
    std::string RefdvText;
    std::string PostdivText;
    std::string FdivText;
    // The share of its allowance that the tightest need uses, in percent
    // with two decimals ("50.00"), and that need (the first given of equal
    // shares).
    std::string MarginText;
    std::size_t Tightest = 0;
    std::string TightestName;
    std::vector<NeedFigures> Figures; // one per need, in their order
};

// The pair that fails by the least: the fewest needs failed, then the
// smallest excess of its worst failing figure over its allowance (in
// percent: of the error, or of the bus clock beyond the window; a flash
// that cannot be written has no figure and comes last), then candidate
// order and bus-list position.
struct BudgetMiss {
    std::size_t Candidate = 0;
    CandidateOscillator Oscillator;
    std::size_t BusIndex = 0;
    std::string BusText;
    std::size_t Need = 0;    // its worst failing need
    std::string Figure;      // "error 5.12 %"
    std::string AllowedText; // "0.5 %"
    // "allowed", or "needed" for a CAN timing's tolerance, which must reach
    // its error plus the oscillator's.
    std::string AllowedWord = "allowed";
    // "16.0000 MHz, 15.50000 MHz: uart 115200 error 5.12 % (allowed 0.5 %)"
    std::string Text;
};

struct BudgetAnswer {
    // By margin, the least used first; then candidate order; then bus-list
    // position. Cut to the limit.
    std::vector<BudgetRow> Rows;
    std::size_t Pairs = 0; // the pairs tested
    // Positions of candidates without any setting.
    std::vector<std::size_t> Skipped;
    // When no pair meets every need: how many pairs each need passes on its
    // own, the first need in the order given after which none is left, and
    // the nearest miss (none when no candidate has a setting).
    std::vector<std::size_t> Passing;
    std::optional<std::size_t> Emptying;
    std::optional<BudgetMiss> Nearest;
};

BudgetAnswer SolveBudget(const BudgetQuestion& question);

// "no pair of 1965449 meets every need: none left after uart 115200;
// nearest: 16.0000 MHz, ...": the answer's one line when it has no row.
std::string BudgetFailureText(const BudgetQuestion& question, const BudgetAnswer& answer);

} // namespace k7
