// SPDX-License-Identifier: MIT
#include "k7/core/baud.h"

#include "big_integer.h"
#include "exact_text.h"
#include "k7/core/choice.h"
#include "k7/core/quote.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace k7 {
namespace {

using detail::Big;
using detail::BigOf;
using detail::FixedText;
using detail::Floor;
using detail::RoundedQuotient;
using detail::Times;

std::int64_t Saturated(const Big& n, bool negative) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    if (detail::BitLength(n) > 63) {
        return negative ? std::numeric_limits<std::int64_t>::min() : kMax;
    }
    const auto magnitude = static_cast<std::int64_t>(detail::Saturated64(n));
    return negative ? -magnitude : magnitude;
}

// The bus clock in hertz is the fraction P / Q, Q a power of two (times a
// scale's denominator).
struct ExactClock {
    Big p;
    Big q;
};

ExactClock ClockOf(float busMHz, ClockScale scale = {}) {
    int exponent = 0;
    const float fraction = std::frexp(busMHz, &exponent);
    const auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    exponent -= 24;
    ExactClock clock{Times(Times(BigOf(mantissa), 1'000'000), scale.Num), BigOf(scale.Den)};
    if (exponent >= 0) {
        detail::ShiftLeft(clock.p, exponent);
    } else {
        detail::ShiftLeft(clock.q, -exponent);
    }
    return clock;
}

// |P - wanted x Q x oversampling x N|, the distance's numerator.
Big Distance(const ExactClock& clock, const Big& wantedPerDivisor, std::uint32_t n) {
    const Big at = Times(wantedPerDivisor, n);
    return detail::Compare(clock.p, at) >= 0 ? detail::Subtract(clock.p, at)
                                             : detail::Subtract(at, clock.p);
}

// A divisor N gives the rate P / (Q x oversampling x N). Rates fall as N
// grows, so the nearest lies on one side or the other of
// P / (Q x oversampling x wanted).
std::uint32_t NearestDivisor(const ExactClock& clock, std::uint32_t wanted,
                             std::uint32_t oversampling, std::uint32_t divisorMax) {
    const Big wantedPerDivisor = Times(Times(clock.q, oversampling), wanted);
    const Big below = Floor(clock.p, wantedPerDivisor);
    if (below.empty()) {
        return 1;
    }
    if (detail::BitLength(below) > 32 || below.front() >= divisorMax) {
        return divisorMax;
    }
    const std::uint32_t lower = below.front();
    const std::uint32_t upper = lower + 1;
    // d(N) = distance(N) / (Q x oversampling x N): the upper divisor is as
    // near or nearer when distance(lower) x upper >= distance(upper) x lower.
    return detail::Compare(Times(Distance(clock, wantedPerDivisor, lower), upper),
                           Times(Distance(clock, wantedPerDivisor, upper), lower)) >= 0
               ? upper
               : lower;
}

BaudRow RowAt(const ExactClock& clock, std::uint32_t wanted, std::uint32_t oversampling,
              std::uint32_t n) {
    const Big wantedPerDivisor = Times(Times(clock.q, oversampling), wanted);
    BaudRow row;
    row.Wanted = wanted;
    row.Divisor = n;
    const Big denominator = Times(Times(clock.q, oversampling), n);
    row.RateText = FixedText(RoundedQuotient(Times(clock.p, 10), denominator), 1);
    const Big wantedDenominator = Times(denominator, wanted);
    const bool negative = detail::Compare(clock.p, wantedDenominator) < 0;
    const Big hundredths =
        RoundedQuotient(Times(Distance(clock, wantedPerDivisor, n), 10'000), wantedDenominator);
    row.ErrorHundredths = Saturated(hundredths, negative);
    row.ErrorText = (negative && !hundredths.empty() ? "-" : "") + FixedText(hundredths, 2);
    return row;
}

// A double within this share of a point where the answer turns is left to
// the exact arithmetic; the doubles below are good to a few parts in 10^15.
constexpr double kDoubtful = 1e-9;

bool NearTurn(double value, double turn) {
    return std::abs(value - turn) <= kDoubtful * std::max(1.0, std::abs(turn));
}

// The error as shown, in hundredths, of the rate `ratio` x wanted; nothing
// where the double cannot settle it.
std::optional<std::int64_t> ShownHundredths(double ratio) {
    const double hundredths = (ratio - 1.0) * 10'000.0;
    const double magnitude = std::abs(hundredths);
    if (!(magnitude < 1e15) || NearTurn(magnitude - std::floor(magnitude), 0.5)) {
        return std::nullopt;
    }
    const auto shown = static_cast<std::int64_t>(std::floor(magnitude + 0.5));
    return hundredths < 0 ? -shown : shown;
}

double RatioOf(ClockScale scale) {
    return static_cast<double>(scale.Num) / static_cast<double>(scale.Den);
}

} // namespace

BaudRow BaudFor(float busMHz, std::uint32_t wanted, std::uint32_t oversampling,
                std::uint32_t divisorMax) {
    const auto clock = ClockOf(busMHz);
    return RowAt(clock, wanted, oversampling,
                 NearestDivisor(clock, wanted, oversampling, divisorMax));
}

ClockScale SlowScale(std::uint32_t ppm) {
    return {1'000'000 - ppm, 1'000'000};
}

ClockScale FastScale(std::uint32_t ppm) {
    return {1'000'000 + ppm, 1'000'000};
}

BaudRow BaudAt(float busMHz, ClockScale scale, std::uint32_t wanted, std::uint32_t oversampling,
               std::uint32_t divisor) {
    return RowAt(ClockOf(busMHz, scale), wanted, oversampling, divisor);
}

BaudErrors BaudErrorsAt(float busMHz, std::uint32_t wanted, std::uint32_t oversampling,
                        std::uint32_t divisorMax, std::uint32_t ppm) {
    // The clock in hertz is exact in double (24 by 20 bits); x, the ideal
    // divisor, and the ratios below carry a few roundings of 2^-53 each.
    const double hz = static_cast<double>(busMHz) * 1e6;
    const double x = hz / (static_cast<double>(oversampling) * static_cast<double>(wanted));
    const auto exact = [&] {
        const auto row = BaudFor(busMHz, wanted, oversampling, divisorMax);
        BaudErrors errors{row.Divisor, row.ErrorHundredths, row.ErrorHundredths,
                          row.ErrorHundredths};
        if (ppm != 0) {
            errors.Slow =
                BaudAt(busMHz, SlowScale(ppm), wanted, oversampling, row.Divisor).ErrorHundredths;
            errors.Fast =
                BaudAt(busMHz, FastScale(ppm), wanted, oversampling, row.Divisor).ErrorHundredths;
        }
        return errors;
    };
    if (!std::isfinite(x) || NearTurn(x, std::round(x))) {
        return exact();
    }
    const double below = std::floor(x);
    std::uint32_t n = divisorMax;
    if (below < 1.0) {
        n = 1;
    } else if (below < static_cast<double>(divisorMax)) {
        const double lower = below;
        const double upper = below + 1.0;
        // Nearer the upper divisor's rate from the harmonic mean of the two on.
        const double turn = 2.0 * lower * upper / (lower + upper);
        if (NearTurn(x, turn)) {
            return exact();
        }
        n = static_cast<std::uint32_t>(x >= turn ? upper : lower);
    }
    const double ratio = x / n;
    const auto nominal = ShownHundredths(ratio);
    const auto slow = ppm == 0 ? nominal : ShownHundredths(ratio * RatioOf(SlowScale(ppm)));
    const auto fast = ppm == 0 ? nominal : ShownHundredths(ratio * RatioOf(FastScale(ppm)));
    if (!nominal || !slow || !fast) {
        return exact();
    }
    return {n, *nominal, *slow, *fast};
}

std::vector<BaudRow> BaudTable(float busMHz, std::span<const std::uint32_t> rates,
                               std::uint32_t oversampling, std::uint32_t divisorMax) {
    std::vector<BaudRow> rows;
    rows.reserve(rates.size());
    for (const auto rate : rates) {
        rows.push_back(BaudFor(busMHz, rate, oversampling, divisorMax));
    }
    return rows;
}

namespace {

bool ErrorWithin(std::int64_t error, std::uint64_t limitHundredths) {
    // The magnitude of the smallest int64 does not fit: no limit is that wide anyway.
    const std::uint64_t magnitude = error == std::numeric_limits<std::int64_t>::min()
                                        ? std::numeric_limits<std::uint64_t>::max()
                                        : static_cast<std::uint64_t>(error < 0 ? -error : error);
    return magnitude <= limitHundredths;
}

// BaudFor's error in hundredths by the same steps in 64-bit integers, for
// the bus clocks and rates where every number fits: the bus clock in hertz
// is A / 2^k (A below 2^44), and T = wanted x oversampling x 2^k is kept
// below 2^46, so that the chosen divisor's denominator T x N, at most A + T,
// and twice the distance times 10000 stay below 2^64. Nothing where they do
// not fit.
std::optional<std::int64_t> FastErrorHundredths(float busMHz, std::uint32_t wanted,
                                                std::uint32_t oversampling,
                                                std::uint32_t divisorMax) {
    int exponent = 0;
    const float fraction = std::frexp(busMHz, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
    const int k = 24 - exponent;
    const std::uint64_t perRate = std::uint64_t{wanted} * oversampling;
    if (k <= 0 || k >= 46 || perRate >= (std::uint64_t{1} << (46 - k))) {
        return std::nullopt;
    }
    const std::uint64_t a = mantissa * 1'000'000;
    const std::uint64_t t = perRate << k;
    const std::uint64_t below = a / t;
    std::uint64_t n = divisorMax;
    if (below == 0) {
        n = 1;
    } else if (below < divisorMax) {
        const std::uint64_t lower = below;
        const std::uint64_t upper = below + 1;
        // distance(lower) x upper >= distance(upper) x lower, as full products.
        std::uint64_t lowHi = 0;
        std::uint64_t lowLo = 0;
        std::uint64_t upHi = 0;
        std::uint64_t upLo = 0;
        detail::Multiply64(a - t * lower, upper, lowHi, lowLo);
        detail::Multiply64(t * upper - a, lower, upHi, upLo);
        n = (lowHi > upHi || (lowHi == upHi && lowLo >= upLo)) ? upper : lower;
    }
    const std::uint64_t denominator = t * n;
    const bool negative = a < denominator;
    const std::uint64_t distance = negative ? denominator - a : a - denominator;
    const std::uint64_t hundredths = (2 * distance * 10'000 + denominator) / (2 * denominator);
    return negative ? -static_cast<std::int64_t>(hundredths)
                    : static_cast<std::int64_t>(hundredths);
}

} // namespace

bool BaudWithin(std::span<const BaudRow> rows, std::uint64_t limitHundredths) {
    return std::all_of(rows.begin(), rows.end(), [&](const BaudRow& row) {
        return ErrorWithin(row.ErrorHundredths, limitHundredths);
    });
}

bool BaudRatesWithin(float busMHz, std::span<const std::uint32_t> rates, std::uint32_t oversampling,
                     std::uint32_t divisorMax, std::uint64_t limitHundredths) {
    return std::all_of(rates.begin(), rates.end(), [&](std::uint32_t rate) {
        const auto fast = FastErrorHundredths(busMHz, rate, oversampling, divisorMax);
        return ErrorWithin(fast ? *fast
                                : BaudFor(busMHz, rate, oversampling, divisorMax).ErrorHundredths,
                           limitHundredths);
    });
}

BaudRatesReading ReadBaudRates(std::string_view text, std::string_view subject) {
    BaudRatesReading reading;
    std::size_t begin = 0;
    while (true) {
        const auto end = std::min(text.find(',', begin), text.size());
        const auto rate = detail::WholeFromOne(text.substr(begin, end - begin),
                                               std::numeric_limits<std::uint32_t>::max());
        if (!rate) {
            return {{},
                    Named(subject, text) +
                        " is not a list of rates in baud: whole numbers from 1 to 4294967295, "
                        "separated by commas"};
        }
        reading.Rates.push_back(*rate);
        if (end == text.size()) {
            return reading;
        }
        begin = end + 1;
    }
}

BaudCountReading ReadBaudCount(std::string_view text, std::string_view subject) {
    if (const auto value = detail::WholeFromOne(text, std::numeric_limits<std::uint32_t>::max())) {
        return {value, {}};
    }
    return {std::nullopt, Named(subject, text) + " is not a whole number from 1 to 4294967295"};
}

BaudLimitReading ReadBaudErrorLimit(std::string_view text, std::string_view subject) {
    const auto canonical = CanonicalDecimal(text);
    if (!canonical) {
        return {std::nullopt, Named(subject, text) + " is not a percentage of 0 or more"};
    }
    // Shown errors are whole hundredths: a limit allows those up to its
    // own hundredths, the digits beyond them cut off.
    const auto point = canonical->find('.');
    const std::string whole = canonical->substr(0, point);
    std::string cents = point == std::string::npos ? "" : canonical->substr(point + 1, 2);
    cents.resize(2, '0');
    const std::string digits = whole + cents;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return {std::uint64_t{0}, {}};
    }
    if (digits.size() - first > 19) {
        return {std::numeric_limits<std::uint64_t>::max(), {}};
    }
    std::uint64_t hundredths = 0;
    for (std::size_t i = first; i < digits.size(); ++i) {
        hundredths = hundredths * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    }
    return {hundredths, {}};
}

} // namespace k7
