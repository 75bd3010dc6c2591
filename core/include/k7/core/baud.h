// SPDX-License-Identifier: MIT
#pragma once
// Baud rates at a bus clock: the divisor a UART would take for each wanted
// rate, the rate it then runs at and how far that is off, computed on the
// exact value of the single-precision bus clock.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

inline constexpr std::array<std::uint32_t, 5> kDefaultBaudRates{9600, 19200, 38400, 57600, 115200};
inline constexpr std::uint32_t kDefaultOversampling = 16;
inline constexpr std::uint32_t kDefaultDivisorMax = 8191;

struct BaudRow {
    std::uint32_t Wanted = 0;  // baud
    std::uint32_t Divisor = 0; // N
    std::string RateText;      // bus / (oversampling x N) in baud, one decimal
    std::string ErrorText;     // (actual - wanted) / wanted in percent, two decimals
    // The error as shown, in hundredths of a percent (beyond the range of
    // the type: its largest or smallest value).
    std::int64_t ErrorHundredths = 0;
};

// The whole divisor from 1 to `divisorMax` whose rate lies nearest the
// wanted rate, the larger one on a tie. Texts round half away from zero.
// `busMHz` positive and finite; the whole numbers at least 1.
BaudRow BaudFor(float busMHz, std::uint32_t wanted, std::uint32_t oversampling,
                std::uint32_t divisorMax);

// A clock scaled exactly by Num / Den: an oscillator that runs off its
// nominal frequency by some ppm.
struct ClockScale {
    std::uint32_t Num = 1;
    std::uint32_t Den = 1;
};

// (10^6 - ppm) / 10^6 and (10^6 + ppm) / 10^6, `ppm` below 10^6.
ClockScale SlowScale(std::uint32_t ppm);
ClockScale FastScale(std::uint32_t ppm);

// The row of a divisor fixed at the nominal clock, as firmware fixes it,
// when the bus clock runs at `scale` times its value.
BaudRow BaudAt(float busMHz, ClockScale scale, std::uint32_t wanted, std::uint32_t oversampling,
               std::uint32_t divisor);

// BaudFor's divisor and its error as shown, in hundredths, at the nominal
// clock and, with the divisor kept, at the clock scaled by SlowScale(ppm)
// and FastScale(ppm): the figures of BaudFor and BaudAt without their
// texts. Settled in double where no rounding of it can change the answer,
// else exactly, so the figures are always theirs.
struct BaudErrors {
    std::uint32_t Divisor = 0;
    std::int64_t Nominal = 0;
    std::int64_t Slow = 0;
    std::int64_t Fast = 0;
};
BaudErrors BaudErrorsAt(float busMHz, std::uint32_t wanted, std::uint32_t oversampling,
                        std::uint32_t divisorMax, std::uint32_t ppm);

std::vector<BaudRow> BaudTable(float busMHz, std::span<const std::uint32_t> rates,
                               std::uint32_t oversampling, std::uint32_t divisorMax);

// Whether every row's error, as shown, lies within the limit.
bool BaudWithin(std::span<const BaudRow> rows, std::uint64_t limitHundredths);

// BaudWithin(BaudTable(...), limit) without the texts, stopping at the first
// rate outside the limit: what a filter of many bus clocks asks of each.
bool BaudRatesWithin(float busMHz, std::span<const std::uint32_t> rates, std::uint32_t oversampling,
                     std::uint32_t divisorMax, std::uint64_t limitHundredths);

// "9600,19200": whole rates from 1 baud, separated by commas, or the message
// that names `subject`.
struct BaudRatesReading {
    std::vector<std::uint32_t> Rates;
    std::string Error; // empty when read
};
BaudRatesReading ReadBaudRates(std::string_view text, std::string_view subject);

// A whole number from 1 (an oversampling, a divisor maximum).
struct BaudCountReading {
    std::optional<std::uint32_t> Value;
    std::string Error;
};
BaudCountReading ReadBaudCount(std::string_view text, std::string_view subject);

// An error limit in percent, a decimal of at least 0, as the hundredths of
// a percent an error shown with two decimals may reach.
struct BaudLimitReading {
    std::optional<std::uint64_t> Hundredths;
    std::string Error;
};
BaudLimitReading ReadBaudErrorLimit(std::string_view text, std::string_view subject);

} // namespace k7
