// SPDX-License-Identifier: MIT
#include "k7/core/decimal.h"

#include "k7/core/decimal_conversion.h"
#include "k7/core/extended.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace k7 {
namespace {

// The doubles nearest to 10^-p, as decimal literals give them.
constexpr std::array<double, 10> kNegPowersOfTenDouble = {1e0,  1e-1, 1e-2, 1e-3, 1e-4,
                                                          1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
const std::array<Extended, 10> kNegPowersOfTen = {
    Extended{1e0},  Extended{1e-1}, Extended{1e-2}, Extended{1e-3}, Extended{1e-4},
    Extended{1e-5}, Extended{1e-6}, Extended{1e-7}, Extended{1e-8}, Extended{1e-9}};

Extended Step(int places) {
    return kNegPowersOfTen.at(static_cast<std::size_t>(places));
}

// The whole number of steps of 10^-places nearest to v, ties to even.
Extended RoundedUnits(double v, int places) {
    return Rint(Extended{v} / Step(places));
}

// The same units, first tried in double precision. Below 2^39 the double
// quotient lies within 2^-13 of the exact one and the extended quotient
// within 2^-24; when the double quotient is more than 2^-12 away from the
// nearest half, all three round to the same whole number, and the one
// division in hardware (correctly rounded by IEEE 754 wherever double
// arithmetic is not held in a wider format) decides. False where the rest
// must take the extended path.
bool FastRoundedUnits(double v, int places, double& units) {
#if FLT_EVAL_METHOD == 0
    const double q = v / kNegPowersOfTenDouble.at(static_cast<std::size_t>(places));
    if (std::fabs(q) < 0x1p39 && std::fabs(q - std::floor(q) - 0.5) > 0x1p-12) {
        units = std::rint(q);
        return true;
    }
#endif
    return false;
}

// Those units back as the double the digits are written from.
double UnitsToDouble(Extended n, int places) {
    return static_cast<double>(n * Step(places));
}

// Writes the integer `units` as a fixed-point number with `decimals`
// decimals (at most 19), from its last digit back.
std::string FixedFromUnits(bool negative, unsigned long long units, int decimals, char sep) {
    std::array<char, 48> buf{};
    auto* const end = buf.data() + buf.size();
    auto* p = end;
    const bool zero = units == 0;
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (decimals > 0) {
        *--p = sep;
    }
    do {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (negative && !zero) {
        *--p = '-';
    }
    return {p, end};
}

std::string NonFiniteText(double v) {
    if (std::isnan(v)) {
        return "NAN";
    }
    return v < 0 ? "-INF" : "INF";
}

// The general path: 18 significant digits of d, cut to `decimals` decimals.
// Works on fixed buffers; the bus list makes thousands of these per choice.
std::string CutDigits(double d, int decimals, char sep) {
    const auto sig = DecimalDigitsOf(d, 18);
    const int exponent = sig.exp10;

    // Digits of the fixed-point form: integer digits, then `decimals` kept
    // decimals; `dropped` is the first digit cut off.
    const int intLen = exponent >= 0 ? exponent + 1 : 1;
    const int total = intLen + decimals;
    std::string digits(static_cast<std::size_t>(total) + 1, '0'); // one spare for a carry
    // Digit k of the mantissa stands at integer-position intLen - 1 - exponent + k.
    const int offset = intLen - 1 - exponent;
    char dropped = '0';
    for (int k = 0; k < sig.count; ++k) {
        const int pos = offset + k;
        if (pos < total) {
            digits[static_cast<std::size_t>(pos) + 1] = sig.digits[static_cast<std::size_t>(k)];
        } else if (pos == total) {
            dropped = sig.digits[static_cast<std::size_t>(k)];
        }
    }
    if (dropped >= '5') {
        // The spare leading '0' stops the carry at the latest.
        for (auto i = static_cast<std::size_t>(total);; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
    }
    const auto intEnd = static_cast<std::size_t>(intLen) + 1;
    auto first = digits.find_first_not_of('0');
    if (first == std::string::npos || first >= intEnd) {
        first = intEnd - 1; // at least one integer digit
    }
    const bool allZero = digits.find_first_not_of('0') == std::string::npos;

    std::string out;
    out.reserve(static_cast<std::size_t>(total) + 3);
    if (std::signbit(d) && !allZero) {
        out.push_back('-');
    }
    out.append(digits, first, intEnd - first);
    if (decimals > 0) {
        out.push_back(sep);
        out.append(digits, intEnd, static_cast<std::size_t>(decimals));
    }
    return out;
}

} // namespace

namespace detail {
std::string FormatRoundedByDigits(double v, int places, int decimals, char sep) {
    if (!std::isfinite(v)) {
        return NonFiniteText(v);
    }
    return CutDigits(UnitsToDouble(RoundedUnits(v, places), places), decimals, sep);
}
} // namespace detail

std::string FormatRounded(double v, int places, int decimals, char sep) {
    if (!std::isfinite(v)) {
        return NonFiniteText(v);
    }
    double whole = 0;
    std::optional<Extended> n;
    if (!FastRoundedUnits(v, places, whole)) {
        n = RoundedUnits(v, places);
        whole = static_cast<double>(*n);
    }
    // Fast path. The double d = n * f lies within a few units of 10^-16
    // (relative) of n * 10^-places, far inside one unit of the first dropped
    // digit for the magnitudes below, so its 18-digit string cuts to the same
    // text as n itself: kept as is when no digit is dropped, rounded half up
    // when one digit is dropped, unless that digit is 5. There the side on
    // which d lies decides, and only the digit string can tell.
    // Whole numbers below 2^53 are exact as doubles.
    if (std::fabs(whole) < 1e12) {
        const bool negative = whole < 0;
        auto units = static_cast<unsigned long long>(std::fabs(whole));
        if (places == decimals) {
            return FixedFromUnits(negative, units, decimals, sep);
        }
        if (places == decimals + 1 && units % 10 != 5) {
            const bool up = units % 10 > 5;
            units = units / 10 + (up ? 1 : 0);
            return FixedFromUnits(negative, units, decimals, sep);
        }
    }
    return CutDigits(UnitsToDouble(n ? *n : Extended{whole}, places), decimals, sep);
}

std::string HexByteText(std::uint8_t b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string{'0', 'x', kHex[b >> 4], kHex[b & 0x0F]};
}

std::string ClockText(float value) {
    return GeneralText(value, 9);
}

std::string FixedDecimalText(double v, int decimals, char sep) {
    if (std::isnan(v)) {
        return "nan";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-inf" : "inf";
    }
    const double a = std::fabs(v);
    // digits[k] stands for 10^(top - k); the last one for 10^-decimals.
    std::string digits;
    int top = 0;
    if (a != 0.0) {
        const auto lead = DecimalDigitsOf(a, kMaxSignificantDigits);
        const int count = lead.exp10 + 1 + decimals;
        if (count >= 1) {
            const auto kept = DecimalDigitsOf(a, std::min(count, kMaxSignificantDigits));
            top = kept.exp10;
            digits.assign(kept.digits.data(), static_cast<std::size_t>(kept.count));
        } else if (count == 0 &&
                   (lead.digits[0] > '5' ||
                    (lead.digits[0] == '5' &&
                     std::any_of(lead.digits.begin() + 1, lead.digits.begin() + lead.count,
                                 [](char c) { return c != '0'; })))) {
            // Below one unit of the last place, more than half of it: one
            // unit (an exact half rounds to the even zero).
            top = -decimals;
            digits = "1";
        }
    }
    if (digits.empty()) {
        top = 0;
        digits = "0";
    }
    // Whole digits from 10^max(top, 0) down, then the decimals.
    std::string text;
    for (int place = std::max(top, 0); place >= -decimals; --place) {
        if (place == -1) {
            text += sep;
        }
        const int k = top - place;
        text += k >= 0 && k < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(k)]
                                                              : '0';
    }
    const bool zero = text.find_first_not_of(std::string("0") + sep) == std::string::npos;
    return (std::signbit(v) && !zero ? "-" : "") + text;
}

} // namespace k7
