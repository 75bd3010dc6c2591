// SPDX-License-Identifier: MIT
#include "k7/core/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace k7 {
namespace {

TEST(Decimal, DisplayRule) {
    struct {
        double v;
        int places, decimals;
        char sep;
        const char* text;
    } cases[] = {
        // Exact binary halves: the stored 0.01 lies above one hundredth, so
        // the quotient falls just below the half and rounds down.
        {1.875, 2, 2, '.', "1.87"},
        {2.375, 2, 2, '.', "2.37"},
        {2.625, 2, 2, ',', "2,62"},
        {286.53333333333336, 2, 2, '.', "286.53"},
        {96.0, 2, 2, '.', "96.00"},
        {0.0, 2, 2, '.', "0.00"},
        {0.004, 2, 2, '.', "0.00"},
        {0.006, 2, 2, '.', "0.01"},
        {99.999, 2, 2, '.', "100.00"},
        {-1.5, 2, 2, '.', "-1.50"},
        {-0.001, 2, 2, '.', "0.00"},
        // Oscillator texts: five places, four shown, half up.
        {double(19.44755f), 5, 4, '.', "19.4476"},
        {double(33.13445f), 5, 4, '.', "33.1345"},
        {double(24.545452f), 5, 4, '.', "24.5455"},
        {double(14.31818f), 5, 4, '.', "14.3182"},
        {2.03125, 5, 4, '.', "2.0313"},
        {7.0, 5, 4, ',', "7,0000"},
        // Bus texts: six places, five shown.
        {double(0.54545456f), 6, 5, '.', "0.54546"},
        {double(0.56896549f), 6, 5, '.', "0.56896"},
        {0.515625, 6, 5, '.', "0.51563"},
        {50.0, 6, 5, '.', "50.00000"},
        {1e30, 2, 2, '.', "1000000000000000020000000000000.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatRounded(c.v, c.places, c.decimals, c.sep), c.text) << c.v;
    }
    EXPECT_EQ(FormatRounded(std::numeric_limits<double>::quiet_NaN(), 2, 2, '.'), "NAN");
    EXPECT_EQ(FormatRounded(-std::numeric_limits<double>::infinity(), 5, 4, '.'), "-INF");
}

// The integer fast path against the full digit-string path, over random
// single-precision values of every magnitude the calculator shows.
TEST(Decimal, FastPathMatchesDigitString) {
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<std::uint32_t> bits(0x30000000u, 0x4A000000u); // ~5e-10 .. 2e6
    const struct { int places, decimals; } rules[] = {{2, 2}, {5, 4}, {6, 5}};
    for (int i = 0; i < 300000; ++i) {
        float f = std::bit_cast<float>(bits(rng));
        if (i % 2 != 0) {
            f = -f;
        }
        for (const auto& r : rules) {
            ASSERT_EQ(FormatRounded(f, r.places, r.decimals, '.'),
                      detail::FormatRoundedByDigits(f, r.places, r.decimals, '.'))
                << f << " " << r.places;
        }
    }
    // Values next to a half step, where the quotient's last bits decide.
    std::uniform_int_distribution<int> units(0, 50'000'000);
    const double steps[] = {1e-2, 1e-5, 1e-6};
    for (int i = 0; i < 100000; ++i) {
        const auto& r = rules[i % 3];
        const double half = (units(rng) + 0.5) * steps[i % 3];
        const double v = i % 6 < 3 ? half : static_cast<float>(half);
        ASSERT_EQ(FormatRounded(v, r.places, r.decimals, '.'),
                  detail::FormatRoundedByDigits(v, r.places, r.decimals, '.'))
            << v << " " << r.places;
    }
}

TEST(Decimal, ClockTextWidthBoundFrom1To1e8) {
    // The bound is reached (nine digits and the point) and never passed,
    // up to the last value below 1e8 and where rounding carries a digit.
    EXPECT_EQ(ClockText(1.1f).size(), kClockTextWidthFrom1To1e8);
    const auto first = std::bit_cast<std::uint32_t>(1.0f);
    const auto end = std::bit_cast<std::uint32_t>(1e8f);
    for (std::uint32_t b = first; b < end; b += 97) {
        const float f = std::bit_cast<float>(b);
        ASSERT_LE(ClockText(f).size(), kClockTextWidthFrom1To1e8) << f;
    }
    for (const float f : {std::nextafter(1e8f, 0.0f), 9.99999999f, 99999.9999f}) {
        EXPECT_LE(ClockText(f).size(), kClockTextWidthFrom1To1e8) << f;
    }
}

TEST(Decimal, HexByte) {
    EXPECT_EQ(HexByteText(0x0A), "0x0A");
    EXPECT_EQ(HexByteText(0xD7), "0xD7");
    EXPECT_EQ(HexByteText(0), "0x00");
    EXPECT_EQ(HexByteText(255), "0xFF");
}

} // namespace
} // namespace k7
