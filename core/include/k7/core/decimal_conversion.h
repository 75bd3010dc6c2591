// SPDX-License-Identifier: MIT
#pragma once
// Exact conversions between decimal digits and the binary formats, on the
// core's own big integers: the same digits with every standard library and
// in every locale.

#include <array>
#include <string>
#include <string_view>

namespace k7 {

inline constexpr int kMaxSignificantDigits = 40;

// The leading significant decimal digits of a finite value's exact
// magnitude, rounded to nearest with ties to even, as printf rounds them.
struct SignificantDigits {
    std::array<char, kMaxSignificantDigits> digits; // '0' to '9', `count` of them
    int count;
    int exp10; // the first digit's decimal exponent; 0 for a zero
};

// `count`: 1 to kMaxSignificantDigits.
SignificantDigits DecimalDigitsOf(double v, int count);

// What printf writes for "%.*e" and "%.*g" in the C locale (and
// std::to_chars in the scientific and general formats with a precision):
// "inf", "-inf", "nan" and "-nan" for the values that are not finite.
// `precision`: 0 to kMaxSignificantDigits - 1.
std::string ScientificText(double v, int precision);
std::string GeneralText(double v, int precision);

// The single-precision value nearest to `digits` x 10^exp10 (digits: '0' to
// '9' only, any number of them), ties to even; beyond the largest finite
// value an infinity, both with the sign.
float SingleFromDecimal(bool negative, std::string_view digits, long long exp10);

} // namespace k7
