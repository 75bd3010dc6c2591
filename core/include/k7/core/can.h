// SPDX-License-Identifier: MIT
#pragma once
// CAN bit timing at a clock: every prescaler and segment split that gives a
// wanted bit rate, with the rate it runs at, its error, its sample point and
// the oscillator tolerance it leaves, computed exactly on the value of the
// single-precision clock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// Whole numbers from Min to Max, both included.
struct CanRange {
    std::uint32_t Min = 1;
    std::uint32_t Max = 1;
};

inline constexpr CanRange kDefaultCanBrp{1, 64};
inline constexpr CanRange kDefaultCanTseg1{1, 16};
inline constexpr CanRange kDefaultCanTseg2{2, 8};
inline constexpr CanRange kDefaultCanTq{8, 25};
inline constexpr std::uint32_t kDefaultCanSjwMax = 4;

// What a controller may be given at most; the readers refuse wider ranges,
// which would only list more of the same.
inline constexpr std::uint32_t kCanBrpLimit = 1024;
inline constexpr std::uint32_t kCanTseg1Limit = 256;
inline constexpr std::uint32_t kCanTseg2Limit = 128;
inline constexpr std::uint32_t kCanSjwLimit = 128;
inline constexpr std::uint32_t kCanTqLimit = 385;

// The question, as the readers in can_options.h read it. The decimals are
// plain decimal texts of at least 0 ("0.5", "87.5"), read exactly.
struct CanQuestion {
    std::uint32_t Bitrate = 500000; // bit/s, from 1
    CanRange Brp = kDefaultCanBrp;
    CanRange Tseg1 = kDefaultCanTseg1;
    CanRange Tseg2 = kDefaultCanTseg2;
    CanRange Tq = kDefaultCanTq; // quanta per bit (NBT)
    std::uint32_t SjwMax = kDefaultCanSjwMax;
    std::string RateError = "0";        // the largest |error| listed, in percent
    std::string SamplePointMin = "0";   // the sample-point window, in percent
    std::string SamplePointMax = "100"; //
    std::string OscPpm = "0";           // the oscillators' tolerance, in ppm
    std::string DelayNs = "0";          // the bus's round-trip delay, in ns
};

struct CanTiming {
    std::uint32_t Brp = 0;
    std::uint32_t Tq = 0; // NBT = 1 + TSEG1 + TSEG2
    std::uint32_t Tseg1 = 0;
    std::uint32_t Tseg2 = 0;
    std::uint32_t Prop = 0; // of TSEG1; PS1 = TSEG1 - PROP
    std::uint32_t Sjw = 0;
};

// One timing's figures. The decimals are rounded half away from zero;
// the exact ones are fractions in lowest terms ("7/8", "-1/206",
// "500000"), error, sample point and tolerance as plain ratios.
struct CanRow {
    CanTiming Timing;
    std::string Rate;        // bit/s, two decimals
    std::string Error;       // percent, two decimals; empty without a wanted rate
    std::string SamplePoint; // percent, two decimals
    std::string Tolerance;   // the oscillator tolerance df, percent, three decimals
    // Whether |error| plus the oscillators' tolerance stays within df.
    bool Within = false;
    std::string RateExact;
    std::string ErrorExact; // empty without a wanted rate
    std::string SamplePointExact;
    std::string ToleranceExact;
};

// The most timings a list holds: ranges as wide as the readers allow with a
// wide rate error would list tens of millions, more than memory holds.
inline constexpr std::size_t kCanListLimit = 100000;

struct CanResult {
    // In the order of the recommendation, the recommended first.
    std::vector<CanRow> Rows;
    // More than kCanListLimit timings are listed: no rows, no nearest.
    bool TooMany = false;
    // When none is listed: the first in that order of every timing inside
    // the ranges, whatever its error and sample point; none when the ranges
    // hold no timing at all.
    std::optional<CanRow> Nearest;
};

// The sample point recommended for a bit rate, in percent: 87.5 up to
// 500 kbit/s, 80 up to 800 kbit/s, 75 above.
std::string CanRecommendedSamplePoint(std::uint32_t bitrate);

// A question made ready for any number of clocks. The clock is in MHz,
// positive and finite; `sep` stands between the whole parts and the
// decimals of the row's texts.
class CanSearch {
public:
    // The decimals of `question` must read (throws std::invalid_argument).
    explicit CanSearch(const CanQuestion& question);
    ~CanSearch();
    CanSearch(const CanSearch&) = delete;
    CanSearch& operator=(const CanSearch&) = delete;

    // Every timing inside the ranges whose |error| is at most the rate
    // error and whose sample point lies in the window. Order: by |error|;
    // by the distance of the sample point from the recommended one, the
    // point at or below it first; by the larger df; by the smaller BRP,
    // then the smaller NBT and TSEG1.
    CanResult Timings(float clockMHz, char sep = '.') const;
    // Whether Timings would list any, without working out the rows.
    bool HasTiming(float clockMHz) const;

private:
    struct Plan;
    std::unique_ptr<const Plan> plan_;
};

// A given timing at a clock: the controller's ranges of `question` (its BRP,
// TSEG1 and TSEG2 ranges, NBT, SJW maximum), its delay and oscillator
// tolerance; the error against `bitrate` when there is one. No SJW: the
// largest the rules allow.
struct CanDecoded {
    CanRow Row;
    // What it breaks, "BRP 65 outside 1 to 64", in the order of the fields;
    // empty when it keeps the ranges.
    std::vector<std::string> Breaks;
};
CanDecoded CanDecode(float clockMHz, const CanQuestion& question, std::uint32_t brp,
                     std::uint32_t tseg1, std::uint32_t tseg2, std::optional<std::uint32_t> sjw,
                     std::optional<std::uint32_t> bitrate, char sep = '.');

// "no timing of 500000 bit/s within an error of 0 % with a sample point of
// 0 to 100 %; nearest: BRP 3, NBT 16, 490196.08 bit/s, error -1.96 %", or
// "... inside the ranges" when `nearest` is none.
// The question's decimals are written with `sep`, as the row's texts are.
std::string CanNothingListedText(const CanQuestion& question, const std::optional<CanRow>& nearest,
                                 char sep = '.');

// "yes" or "no": whether a row keeps the oscillator tolerance, in every face.
std::string_view CanWithinText(bool within);

// "the timing breaks the controller's ranges: BRP 65 outside 1 to 64; ...".
std::string CanBreaksText(const std::vector<std::string>& breaks);

// "the ranges, the rate error and the sample points list more than 100000
// timings: narrow them".
std::string CanTooManyText();

// #defines K7_CAN_BRP, K7_CAN_TSEG1, K7_CAN_TSEG2 and K7_CAN_SJW of `row`,
// after a comment naming the clock, the rate, the sample point, the
// tolerance and `command`, the command line that writes them again.
std::string CanCHeaderText(const std::string& clockText, std::uint32_t bitrate, const CanRow& row,
                           const std::string& command);

} // namespace k7
