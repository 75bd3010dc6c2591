// SPDX-License-Identifier: MIT
// The extended type's results pinned bit for bit, so that every platform
// runs them (the x87 comparison only runs where that unit exists).

#include "k7/core/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace k7 {
namespace {

// Known results of the extended type are held as exact bit patterns and compared without any
// floating-point hardware of that width. An expected value is a Pinned pair, the sign and exponent
// word plus the 64-bit significand with its leading bit stored, and Is() matches it against what
// the type produced. The tests go from decimal text to arithmetic, then to narrowing and ordering;
// the last two check through float, double and the comparison operators instead of bits.
struct Pinned {
    std::uint16_t se;
    std::uint64_t m;
};

// Compares encodings and not values, so +0 and -0 count as different here although operator==
// calls them equal. On failure the message shows the bits in the same order as the tables, ready
// to compare by eye.
testing::AssertionResult Is(Extended x, Pinned want) {
    if (x.SignExponent() == want.se && x.Significand() == want.m) {
        return testing::AssertionSuccess();
    }
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04x:%016llx", x.SignExponent(),
                  static_cast<unsigned long long>(x.Significand()));
    return testing::AssertionFailure() << "got " << buf;
}

Extended Bits(std::uint16_t se, std::uint64_t m) {
    return Extended::FromBits(se, m);
}

// The top exponent field 0x7FFF is taken by infinity and NaN, so the largest finite value has
// field 0x7FFE and a significand of all ones.
const Extended kMax = Bits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
// Field 1 with only the leading bit set is 2^-16382; anything smaller in magnitude has field 0 and
// loses that leading bit.
const Extended kMinNormal = Bits(0x0001, 0x8000000000000000);

TEST(Extended, DecimalTextCorrectlyRounded) {
    const struct {
        const char* digits;
        long long exp10;
        Pinned want;
    } cases[] = {
        {"24.5455", 0, {0x4003, 0xc45d2f1a9fbe76c9}},
        {"1", -1, {0x3ffb, 0xcccccccccccccccd}},
        {"1", 4931, {0x7ffb, 0xac23c22116cbf8a4}},
        {"11", 4931, {0x7ffe, 0xecb12aed7f5875e1}},
        // The largest value, and text above it that still rounds down to it.
        {"118973149535723176502", 4912, {0x7ffe, 0xffffffffffffffff}},
        {"1189731495357231765053", 4911, {0x7ffe, 0xffffffffffffffff}},
        {"12", 4931, {0x7fff, 0x8000000000000000}},
        {"1", 5000, {0x7fff, 0x8000000000000000}},
        // The smallest subnormal; half of it (rounded down a hair) is zero.
        {"36451995318824746025", -4970, {0x0000, 0x0000000000000001}},
        {"18225997659412373012", -4970, {0x0000, 0x0000000000000000}},
        {"18225997659412373013", -4970, {0x0000, 0x0000000000000001}},
        {"1", -5000, {0x0000, 0x0000000000000000}},
        // 2^64 + 1 and 2^64 + 3 lie halfway: ties to even.
        {"18446744073709551617", 0, {0x403f, 0x8000000000000000}},
        {"18446744073709551619", 0, {0x403f, 0x8000000000000002}},
        {"000", 7, {0x0000, 0x0000000000000000}},
    };
    for (const auto& c : cases) {
        std::string digits = c.digits;
        long long exp10 = c.exp10;
        if (const auto dot = digits.find('.'); dot != std::string::npos) {
            // The parser call takes digits without a point, so the point is folded into the
            // exponent: "24.5455" with exponent 0 becomes "245455" with -4. This must come before
            // the erase, because the count of decimals is taken from the length with the point
            // still in it.
            exp10 -= static_cast<long long>(digits.size() - dot - 1);
            digits.erase(dot, 1);
        }
        EXPECT_TRUE(Is(ExtendedFromDecimal(false, digits, exp10), c.want))
            << c.digits << "e" << c.exp10;
        // Only the sign is checked, and it has to survive even where the magnitude rounds to zero
        // or overflows to infinity.
        const auto negative = ExtendedFromDecimal(true, digits, exp10);
        EXPECT_TRUE(negative.SignBit()) << c.digits << "e" << c.exp10;
    }
    // Twelve thousand digits and more: a nonzero digit far out still counts.
    const std::string longTie = "18446744073709551617" + std::string(20000, '0');
    // At 2^64 the last unit is 2, so 2^64 + 1 is an exact tie and goes to the even significand.
    // The 20000 zeros are cancelled by the exponent and must not disturb that.
    EXPECT_TRUE(Is(ExtendedFromDecimal(false, longTie, -20000), {0x403f, 0x8000000000000000}));
    // One more digit, a 1 in the last place, lifts the value just above the tie, so the result is
    // one unit higher. A parser that dropped the tail would return the even neighbour again.
    EXPECT_TRUE(
        Is(ExtendedFromDecimal(false, longTie + "1", -20001), {0x403f, 0x8000000000000001}));
}

// The two tie rows add 2^-64, half of the last unit of 1 (2^-63): an even significand stays, an
// odd one moves up by one. In the subnormal rows field 0 has the same scale as field 1, so halving
// the smallest normal value just shifts its significand to 0x4000000000000000.
TEST(Extended, Arithmetic) {
    const Extended one = 1;
    const struct {
        const char* what;
        Extended got;
        Pinned want;
    } cases[] = {
        {"49/6", Extended(49) / Extended(6), {0x4002, 0x82aaaaaaaaaaaaab}},
        {"1/3", one / Extended(3), {0x3ffd, 0xaaaaaaaaaaaaaaab}},
        {"v/1e-6", Extended(0.5453125) / Extended(1e-6), {0x4012, 0x852208000000002b}},
        {"1e-6 widened", Extended(1e-6), {0x3feb, 0x8637bd05af6c6800}},
        {"tie to even, down", one + Bits(0x3fbf, 0x8000000000000000), {0x3fff, 0x8000000000000000}},
        {"tie to even, up",
         Bits(0x3fff, 0x8000000000000001) + Bits(0x3fbf, 0x8000000000000000),
         {0x3fff, 0x8000000000000002}},
        {"exact cancellation", Extended(0.1) - Extended(0.1), {0x0000, 0}},
        {"min / 2 subnormal", kMinNormal / Extended(2), {0x0000, 0x4000000000000000}},
        {"min / 3 subnormal", kMinNormal / Extended(3), {0x0000, 0x2aaaaaaaaaaaaaab}},
        {"max * 2 overflows", kMax * Extended(2), {0x7fff, 0x8000000000000000}},
        {"max + max overflows", kMax + kMax, {0x7fff, 0x8000000000000000}},
        {"-max * 2", -kMax * Extended(2), {0xffff, 0x8000000000000000}},
        {"1 / -0", one / Extended(-0.0), {0xffff, 0x8000000000000000}},
        {"uint64 max", Extended(~std::uint64_t{0}), {0x403e, 0xffffffffffffffff}},
        {"-1", Extended(-1), {0xbfff, 0x8000000000000000}},
        {"rint 2.5", Rint(Extended(2.5)), {0x4000, 0x8000000000000000}},
        {"rint 3.5", Rint(Extended(3.5)), {0x4001, 0x8000000000000000}},
        {"rint -0.5", Rint(Extended(-0.5)), {0x8000, 0}},
        {"rint 0.75", Rint(Extended(0.75)), {0x3fff, 0x8000000000000000}},
        {"rint 2^63 + 1",
         Rint(Extended(std::uint64_t{0x8000000000000001})),
         {0x403e, 0x8000000000000001}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Is(c.got, c.want)) << c.what;
    }
    // Zero over zero and, below, infinity minus infinity have no value. Only NaN-ness is asked
    // for, not a particular payload.
    EXPECT_TRUE((Extended(0.0) / Extended(0.0)).IsNaN());
    EXPECT_TRUE((kMax * Extended(2) - kMax * Extended(2)).IsNaN());
}

// To float and double the 64-bit value is rounded once more: 1 + 2^-24 +
// 2^-70 first rounds to 1 + 2^-24, which then ties down to 1, where a
// single rounding of the exact sum gives 1 + 2^-23.
TEST(Extended, NarrowingRoundsTheExtendedValue) {
    const Extended sum = Extended(1.0 + 0x1p-24) + Extended(0x1p-70);
    EXPECT_EQ(static_cast<float>(sum), 1.0f);
    // 2^-62 is two units in the last place of the extended sum, so it survives the first rounding
    // and pushes the value past the float tie.
    EXPECT_EQ(static_cast<float>(Extended(1.0 + 0x1p-24) + Extended(0x1p-62)), 1.0f + 0x1p-23f);
    // 1.5 units of the smallest float subnormal lies between one and two units, and two is even.
    EXPECT_EQ(static_cast<float>(Extended(0x1.8p-149)), 0x1p-148f); // subnormal tie, even
    EXPECT_EQ(static_cast<float>(Extended(0x1.8p-150)), 0x1p-149f); // above half
    EXPECT_EQ(static_cast<float>(Extended(0x1p-151)), 0.0f);        // below half
    // The last unit of the largest float is 2^104, so adding 2^103 makes a tie. Its significand is
    // odd, so the tie rounds up, out of range; a quarter unit, 2^102, falls back to the largest
    // float.
    EXPECT_TRUE(std::isinf(static_cast<float>(Extended(0x1.fffffep127) + Extended(0x1p103))));
    EXPECT_EQ(static_cast<float>(Extended(0x1.fffffep127) + Extended(0x1p102)), 0x1.fffffep127f);
    EXPECT_TRUE(std::isinf(static_cast<double>(kMax)));
    EXPECT_EQ(static_cast<double>(Extended(0x1p-1074) * Extended(0.5)), 0.0); // tie to even zero
    // Three quarters of the smallest double subnormal is above half, so it rounds up to that
    // subnormal and not to zero.
    EXPECT_EQ(static_cast<double>(Extended(0x1p-1074) * Extended(0.75)), 0x1p-1074);
    EXPECT_EQ(static_cast<double>(Extended(0.1f)), static_cast<double>(0.1f));
    const float floats[] = {0x1p-149f, -0x1.fffffep127f, 3.4e38f, 1.0f};
    for (float f : floats) {
        // Widening a float is exact, so narrowing it again must return the same value, from the
        // smallest subnormal to the largest magnitude.
        EXPECT_EQ(static_cast<float>(Extended(f)), f) << f;
    }
    EXPECT_TRUE(std::isnan(static_cast<float>(Extended(std::numeric_limits<float>::quiet_NaN()))));
}

TEST(Extended, Ordering) {
    const Extended nan = Extended(0.0) / Extended(0.0);
    // NaN is unordered: even against itself every comparison here is false, so >= cannot be
    // written as the negation of <.
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < Extended(1));
    EXPECT_FALSE(nan >= Extended(1));
    EXPECT_TRUE(Extended(0.0) == Extended(-0.0));
    // For two negatives the larger magnitude is the smaller value, so the order of the bits has to
    // be reversed.
    EXPECT_TRUE(Extended(-2) < Extended(-1));
    EXPECT_TRUE(Extended(-1) < Extended(0.0));
    EXPECT_TRUE(Bits(0, 1) > Extended(0.0)); // the smallest subnormal
    EXPECT_TRUE(Bits(0x3fff, 0x8000000000000001) > Extended(1));
    EXPECT_TRUE(-kMax < Extended(-1e300));
}

} // namespace
} // namespace k7
