// SPDX-License-Identifier: MIT
#pragma once
// Decimal display of frequencies and times, and the register text.

#include <cstddef>
#include <cstdint>
#include <string>

namespace k7 {

// Rounds v to `places` decimals the way the display does it (quotient by the
// double nearest 10^-places in extended precision, ties to even, product back
// to double), writes the result with 18 significant digits and cuts that digit
// string to `decimals` decimals, a first dropped digit of 5 or more carrying
// into the kept ones. `sep` is the decimal separator. NaN and infinities are
// written "NAN", "INF" and "-INF".
std::string FormatRounded(double v, int places, int decimals, char sep);

// Statistics and the FDIV warning value: two places, "0.00".
inline std::string TwoDecimalText(double v, char sep) {
    return FormatRounded(v, 2, 2, sep);
}

// "0x" and exactly two upper-case hexadecimal digits.
std::string HexByteText(std::uint8_t b);

// A single-precision clock with the nine significant digits that read back
// as the same value, as printf "%.9g" writes it in the C locale.
std::string ClockText(float value);

// The most characters ClockText writes for a value from 1 up to, not
// including, 1e8: nine significant digits and the point.
inline constexpr std::size_t kClockTextWidthFrom1To1e8 = 10;

// `decimals` places (0 to 20), rounded from the exact value ties to even as
// printf's "%.*f" rounds, `sep` as the separator; a value that rounds to
// zero is written without a sign ("0.00", never "-0.00"). For figures of
// magnitude below 1e20; NaN and infinities as "nan", "inf" and "-inf".
std::string FixedDecimalText(double v, int decimals, char sep);

namespace detail {
// FormatRounded without its integer fast path: always goes through the
// 18-digit string. Exposed so tests can hold the fast path against it.
std::string FormatRoundedByDigits(double v, int places, int decimals, char sep);
} // namespace detail

} // namespace k7
