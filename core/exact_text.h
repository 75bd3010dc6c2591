// SPDX-License-Identifier: MIT
#pragma once
// Texts of exact values: whole numbers of any size as decimals, a quotient
// rounded to fixed decimals, and a fraction in lowest terms.

#include "big_integer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace k7::detail {

Big BigOf(std::uint64_t value);
Big Times(Big n, std::uint32_t factor);
// 10^power.
Big PowerOfTen(std::size_t power);
// u / v (v nonzero) rounded down, or up.
Big Floor(const Big& u, const Big& v);
Big Ceiling(const Big& u, const Big& v);
// The value when it fits 64 bits, else the largest.
std::uint64_t Saturated64(const Big& n);

std::string DigitsOf(Big n);
// u / v (v nonzero) rounded half up: floor((2u + v) / 2v).
Big RoundedQuotient(const Big& u, const Big& v);
// A whole number of 10^-decimals as a decimal text, '.' or `sep` before
// the decimals.
std::string FixedText(const Big& units, std::size_t decimals, char sep = '.');
// u / v (v nonzero) with `decimals` fixed decimals, the last rounded half
// up: as the magnitude of a signed value, half away from zero. '.' or `sep`
// between the whole part and the decimals.
std::string RoundedText(const Big& u, const Big& v, std::size_t decimals, char sep = '.');
// "7/8", "500000": u / v (v nonzero) in lowest terms, the denominator left
// out when it is 1.
std::string FractionText(const Big& u, const Big& v);

// A whole number from 0 to `limit` written in plain digits; nothing for
// any other text.
std::optional<std::uint32_t> WholeUpTo(std::string_view text, std::uint32_t limit);

// The same from 1.
std::optional<std::uint32_t> WholeFromOne(std::string_view text, std::uint32_t limit);

// A decimal of at least 0 as its digits and the number of them after the
// point: "2.50" is 250 and 2. Nothing for any text but digits with at
// most one '.' among them.
struct ExactDecimal {
    Big Digits;
    std::size_t Places = 0;
};
bool ReadExactDecimal(std::string_view text, ExactDecimal& value);

} // namespace k7::detail
