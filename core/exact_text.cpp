// SPDX-License-Identifier: MIT
#include "exact_text.h"

#include "k7/core/choice.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace k7::detail {

// Turns exact big integers into text and reads decimals into them without passing through floating
// point. A Big is a list of 32-bit words, lowest first, and zero is the empty list once trimmed,
// which DigitsOf, Gcd and FractionText rely on. RoundedText scales by a power of ten, rounds with
// RoundedQuotient and leaves it to FixedText to place the separator.
Big BigOf(std::uint64_t value) {
    Big n{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    Trim(n);
    return n;
}

Big Times(Big n, std::uint32_t factor) {
    MulAddSmall(n, factor, 0);
    Trim(n);
    return n;
}

// 10^n is 5^n * 2^n, and the factor 2^n is a plain shift by n bits.
Big PowerOfTen(std::size_t power) {
    Big n = BigOf(1);
    MulPow5(n, static_cast<long long>(power));
    ShiftLeft(n, static_cast<long long>(power));
    Trim(n);
    return n;
}

Big Floor(const Big& u, const Big& v) {
    bool inexact = false;
    auto q = Divide(u, v, inexact);
    Trim(q);
    return q;
}

Big Ceiling(const Big& u, const Big& v) {
    bool inexact = false;
    auto q = Divide(u, v, inexact);
    Trim(q);
    // One is added only when a remainder was left: 7 / 2 gives 4, 6 / 2 stays 3.
    return inexact ? Add(q, BigOf(1)) : q;
}

std::uint64_t Saturated64(const Big& n) {
    if (BitLength(n) > 64) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    std::uint64_t value = 0;
    for (std::size_t i = n.size(); i-- > 0;) {
        value = (value << 32) | n[i];
    }
    return value;
}

std::string DigitsOf(Big n) {
    std::string digits;
    // Each division yields the lowest digit left, so the text is built backwards. Zero never
    // enters the loop and gets its digit below.
    while (!n.empty()) {
        digits += static_cast<char>('0' + DivideSmall(n, 10));
    }
    if (digits.empty()) {
        digits = "0";
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// Adding v to 2u adds one half to the quotient: 5 / 2 becomes 12 / 4 = 3.
Big RoundedQuotient(const Big& u, const Big& v) {
    return Floor(Add(Times(u, 2), v), Times(v, 2));
}

std::string FixedText(const Big& units, std::size_t decimals, char sep) {
    auto digits = DigitsOf(units);
    if (decimals == 0) {
        return digits;
    }
    // Zeros in front leave one digit before the separator: 5 units with 3 decimals become "0005",
    // then "0.005".
    if (digits.size() <= decimals) {
        digits.insert(0, decimals + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - decimals, 1, sep);
    return digits;
}

std::string RoundedText(const Big& u, const Big& v, std::size_t decimals, char sep) {
    // With 2 decimals, 2 / 3 becomes 200 / 3, rounds to 67 and reads "0.67".
    return FixedText(RoundedQuotient(Multiply(u, PowerOfTen(decimals)), v), decimals, sep);
}

namespace {

Big Remainder(const Big& u, const Big& v) {
    return Subtract(u, Multiply(Floor(u, v), v));
}

Big Gcd(Big a, Big b) {
    // Euclid's steps; when a is the smaller, the first round only swaps the two.
    while (!b.empty()) {
        a = Remainder(a, b);
        std::swap(a, b);
    }
    return a;
}

} // namespace

std::string FractionText(const Big& u, const Big& v) {
    if (u.empty()) {
        return "0";
    }
    const Big g = Gcd(u, v);
    const auto num = DigitsOf(Floor(u, g));
    const Big den = Floor(v, g);
    return den == BigOf(1) ? num : num + "/" + DigitsOf(den);
}

std::optional<std::uint32_t> WholeUpTo(std::string_view text, std::uint32_t limit) {
    // Ten digits cover any 32-bit value and cannot overflow the 64-bit sum.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > limit) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> WholeFromOne(std::string_view text, std::uint32_t limit) {
    const auto value = WholeUpTo(text, limit);
    // An empty optional does not equal 0, so a refused text passes through as nothing.
    return value == 0U ? std::nullopt : value;
}

bool ReadExactDecimal(std::string_view text, ExactDecimal& value) {
    const auto canonical = CanonicalDecimal(text);
    if (!canonical) {
        return false;
    }
    // Cleared only once the text is accepted, so a failed read leaves the caller's value alone.
    value = {};
    const auto point = canonical->find('.');
    value.Places = point == std::string::npos ? 0 : canonical->size() - point - 1;
    for (const char c : *canonical) {
        if (c != '.') {
            MulAddSmall(value.Digits, 10, static_cast<std::uint32_t>(c - '0'));
        }
    }
    Trim(value.Digits);
    return true;
}

} // namespace k7::detail
