// SPDX-License-Identifier: MIT
#pragma once
// The one place where the calculator's arithmetic formats are fixed.
//
// Every intermediate result is defined in an extended binary format with a
// 64-bit significand, the exponent range of a 15-bit field and rounding to
// nearest with ties to even, and every stored frequency as IEEE single
// precision. Results differ in the last bit when any other intermediate
// format is used, so the format is implemented here in integer arithmetic
// and gives the same bits with every compiler and on every processor.
//
// The encoding is the classic 80-bit one: a sign and a 15-bit biased
// exponent in one 16-bit word, and a 64-bit significand whose top bit is
// explicit (set for normal numbers, clear for subnormals and zero).

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>

namespace k7 {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "k7pll needs IEEE 754 float and double");

class Extended {
public:
    constexpr Extended() = default; // +0

    Extended(float f);
    Extended(double d);
    // Integers convert exactly.
    template <std::integral T> constexpr Extended(T v) {
        if constexpr (std::is_signed_v<T>) {
            const bool negative = v < 0;
            auto magnitude = static_cast<std::uint64_t>(v);
            if (negative) {
                magnitude = 0 - magnitude;
            }
            *this = FromMagnitude(negative, magnitude);
        } else {
            *this = FromMagnitude(false, static_cast<std::uint64_t>(v));
        }
    }

    static constexpr Extended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
        Extended x;
        x.se_ = signExponent;
        x.m_ = significand;
        return x;
    }
    constexpr std::uint16_t SignExponent() const { return se_; }
    constexpr std::uint64_t Significand() const { return m_; }

    // Each rounds the 64-bit value once to the narrower format.
    explicit operator float() const;
    explicit operator double() const;

    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);
    friend constexpr Extended operator-(Extended a) {
        return FromBits(static_cast<std::uint16_t>(a.se_ ^ 0x8000u), a.m_);
    }

    // NaN is unordered, and the two zeros are equal.
    friend std::partial_ordering operator<=>(Extended a, Extended b);
    friend bool operator==(Extended a, Extended b) {
        return (a <=> b) == std::partial_ordering::equivalent;
    }

    constexpr bool IsNaN() const { return (se_ & 0x7FFFu) == 0x7FFFu && (m_ << 1) != 0; }
    constexpr bool IsInf() const { return (se_ & 0x7FFFu) == 0x7FFFu && (m_ << 1) == 0; }
    constexpr bool IsFinite() const { return (se_ & 0x7FFFu) != 0x7FFFu; }
    constexpr bool SignBit() const { return (se_ & 0x8000u) != 0; }

private:
    static constexpr Extended FromMagnitude(bool negative, std::uint64_t magnitude) {
        if (magnitude == 0) {
            return FromBits(negative ? 0x8000u : 0u, 0);
        }
        const int shift = std::countl_zero(magnitude);
        const auto exponent = static_cast<std::uint16_t>(16383 + 63 - shift);
        return FromBits(static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | exponent),
                        magnitude << shift);
    }

    std::uint64_t m_ = 0;
    std::uint16_t se_ = 0;
};

// The nearest integral value, ties to even; the sign of a zero result is kept.
Extended Rint(Extended x);

constexpr Extended Abs(Extended x) {
    return Extended::FromBits(static_cast<std::uint16_t>(x.SignExponent() & 0x7FFFu),
                              x.Significand());
}

// The decimal number `digits` x 10^exp10 (digits: '0' to '9' only, any
// number of them), correctly rounded. Beyond the largest finite value it is
// an infinity, below the smallest subnormal a zero, both with the sign.
Extended ExtendedFromDecimal(bool negative, std::string_view digits, long long exp10);

// Decimal exponent of the largest finite value (about 1.19e4932).
inline constexpr int kExtendedMaxExponent10 = 4932;

// Rounds an extended intermediate once to the stored single-precision value.
inline float ToSingle(Extended x) {
    return static_cast<float>(x);
}

} // namespace k7
