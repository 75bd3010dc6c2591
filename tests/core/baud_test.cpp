// SPDX-License-Identifier: MIT
#include "k7/core/baud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace k7 {
namespace {

// Worked by hand, oversampling 16 and divisors up to 8191:
// - 24 MHz, 9600 baud: 24e6 / (16 x 9600) = 156.25, so N is 156 or 157;
//   24e6 / 2496 = 9615.38 lies 15.38 above, 24e6 / 2512 = 9554.14 lies 45.86
//   below: N = 156, 9615.4 baud, 15.38 / 9600 = +0.160%: "0.16".
// - 16 MHz, 750000 baud (the tie): N = 1 gives 1000000, N = 2 gives 500000,
//   each 250000 away: the larger, N = 2, at -250000 / 750000 = -33.333%.
// - 0.515625 MHz (33/64), 31250 baud: 515625 / 16 = 32226.5625 at N = 1 and
//   half that at N = 2, so N = 1; the rate's tenths end in .625, up to
//   32226.6; the error, 976.5625 / 31250 = 3.125% exactly, rounds half away
//   from zero to 3.13 (to even, it would read 3.12).
TEST(Baud, NearestDivisorAndItsTexts) {
    struct Case {
        float bus;
        std::uint32_t wanted, oversampling, divisorMax;
        std::uint32_t divisor;
        std::string rate, error;
        std::int64_t hundredths;
    };
    const Case cases[] = {
        {24.0f, 9600, 16, 8191, 156, "9615.4", "0.16", 16},
        {16.0f, 750000, 16, 8191, 2, "500000.0", "-33.33", -3333},
        {0.515625f, 31250, 16, 8191, 1, "32226.6", "3.13", 313},
        // Below, half away from zero goes down: 484375 / 16 = 30273.4375.
        {0.484375f, 31250, 16, 8191, 1, "30273.4", "-3.13", -313},
        // Past the largest divisor, the largest; past the rate of N = 1, N = 1.
        {24.0f, 9600, 16, 100, 100, "15000.0", "56.25", 5625},
        {1.0f, 115200, 16, 8191, 1, "62500.0", "-45.75", -4575},
        {48.0f, 115200, 16, 8191, 26, "115384.6", "0.16", 16},
        {48.0f, 115200, 8, 8191, 52, "115384.6", "0.16", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bus) + " MHz, " + std::to_string(c.wanted));
        const auto row = BaudFor(c.bus, c.wanted, c.oversampling, c.divisorMax);
        EXPECT_EQ(row.Wanted, c.wanted);
        EXPECT_EQ(row.Divisor, c.divisor);
        EXPECT_EQ(row.RateText, c.rate);
        EXPECT_EQ(row.ErrorText, c.error);
        EXPECT_EQ(row.ErrorHundredths, c.hundredths);
        // The filter's error, without the texts, is the same to the hundredth.
        const std::array<std::uint32_t, 1> rate{c.wanted};
        const auto magnitude =
            static_cast<std::uint64_t>(c.hundredths < 0 ? -c.hundredths : c.hundredths);
        EXPECT_TRUE(BaudRatesWithin(c.bus, rate, c.oversampling, c.divisorMax, magnitude));
        EXPECT_FALSE(BaudRatesWithin(c.bus, rate, c.oversampling, c.divisorMax, magnitude - 1));
    }
}

// The filter asks each bus clock for its errors alone, in narrower integers
// where they fit: over clocks from tiny to large and rates from 1 baud to
// the largest, it keeps exactly what the errors BaudFor shows allow.
TEST(Baud, FilterAgreesWithTheTable) {
    const std::uint32_t rates[] = {1, 300, 9600, 31250, 115200, 1000000, 4294967295u};
    std::vector<float> buses{0.0001f, 0.5f, 1e6f, 3e7f};
    for (int i = 0; i < 400; ++i) {
        const float bus = 0.5f + 0.12345f * static_cast<float>(i);
        buses.push_back(bus);
        buses.push_back(std::nextafter(bus, 0.0f));
    }
    for (const float bus : buses) {
        for (const auto& [oversampling, divisorMax] :
             {std::pair<std::uint32_t, std::uint32_t>{16, 8191}, {8, 100}, {1, 4294967295u}}) {
            for (const auto rate : rates) {
                const auto error = BaudFor(bus, rate, oversampling, divisorMax).ErrorHundredths;
                if (error == std::numeric_limits<std::int64_t>::min() ||
                    error == std::numeric_limits<std::int64_t>::max()) {
                    continue;
                }
                const auto magnitude = static_cast<std::uint64_t>(error < 0 ? -error : error);
                const std::array<std::uint32_t, 1> one{rate};
                SCOPED_TRACE(testing::Message() << bus << " MHz, " << rate << " baud, "
                                                << oversampling << "/" << divisorMax);
                ASSERT_TRUE(BaudRatesWithin(bus, one, oversampling, divisorMax, magnitude));
                if (magnitude > 0) {
                    ASSERT_FALSE(
                        BaudRatesWithin(bus, one, oversampling, divisorMax, magnitude - 1));
                }
            }
        }
        // All the rates together: within the largest error, and not within less.
        const auto rows = BaudTable(bus, rates, 16, 8191);
        std::uint64_t widest = 0;
        for (const auto& row : rows) {
            const auto e = row.ErrorHundredths;
            widest = std::max(widest, static_cast<std::uint64_t>(e < 0 ? -e : e));
        }
        EXPECT_TRUE(BaudRatesWithin(bus, rates, 16, 8191, widest));
        EXPECT_FALSE(BaudRatesWithin(bus, rates, 16, 8191, widest - 1));
    }
}

// The divisor stays 156 when 24 MHz runs 100 ppm fast or slow:
// 24e6 x 1.0001 / 2496 = 9616.35 baud, +0.1703 %; x 0.9999: 9614.42, +0.1502 %.
TEST(Baud, DivisorKeptAtAScaledClock) {
    const auto fast = BaudAt(24.0f, FastScale(100), 9600, 16, 156);
    EXPECT_EQ(fast.RateText, "9616.3");
    EXPECT_EQ(fast.ErrorText, "0.17");
    const auto slow = BaudAt(24.0f, SlowScale(100), 9600, 16, 156);
    EXPECT_EQ(slow.RateText, "9614.4");
    EXPECT_EQ(slow.ErrorText, "0.15");
    EXPECT_EQ(BaudAt(24.0f, ClockScale{}, 9600, 16, 156).ErrorHundredths, 16);
}

// The quick figures are the exact rows' own, on clocks that sit on a rate's
// half-hundredth, on a divisor's tie and anywhere between.
TEST(Baud, QuickErrorsAreTheExactOnes) {
    std::vector<float> clocks{0.515625f, 0.484375f, 16.0f, 24.0f, 1.0f, 18.432f, 1.8432f};
    for (float f = 0.5f; f < 60.0f; f = f * 1.0137f + 0.0001f) {
        clocks.push_back(f);
    }
    const std::uint32_t rates[] = {300, 9600, 31250, 115200, 750000, 1000000, 4000000};
    for (const float bus : clocks) {
        for (const auto rate : rates) {
            for (const std::uint32_t ppm : {0u, 50u, 999999u}) {
                SCOPED_TRACE(std::to_string(bus) + " MHz, " + std::to_string(rate) + ", " +
                             std::to_string(ppm) + " ppm");
                const auto quick = BaudErrorsAt(bus, rate, 16, 8191, ppm);
                const auto row = BaudFor(bus, rate, 16, 8191);
                ASSERT_EQ(quick.Divisor, row.Divisor);
                EXPECT_EQ(quick.Nominal, row.ErrorHundredths);
                EXPECT_EQ(quick.Slow,
                          BaudAt(bus, SlowScale(ppm), rate, 16, row.Divisor).ErrorHundredths);
                EXPECT_EQ(quick.Fast,
                          BaudAt(bus, FastScale(ppm), rate, 16, row.Divisor).ErrorHundredths);
            }
        }
    }
}

TEST(Baud, WithinTheLimitAsShown) {
    const auto rows = BaudTable(0.515625f, std::array<std::uint32_t, 1>{31250}, 16, 8191);
    EXPECT_TRUE(BaudWithin(rows, ReadBaudErrorLimit("3.13", "limit").Hundredths.value()));
    EXPECT_TRUE(BaudWithin(rows, ReadBaudErrorLimit("3.139", "limit").Hundredths.value()));
    EXPECT_FALSE(BaudWithin(rows, ReadBaudErrorLimit("3.129", "limit").Hundredths.value()));
    const auto below = BaudTable(0.484375f, std::array<std::uint32_t, 1>{31250}, 16, 8191);
    EXPECT_FALSE(BaudWithin(below, 312));
    EXPECT_TRUE(BaudWithin(below, 313));
}

TEST(Baud, Readings) {
    EXPECT_EQ(ReadBaudRates("9600,115200", "--rates").Rates,
              (std::vector<std::uint32_t>{9600, 115200}));
    for (const char* bad :
         {"", "9600,", ",9600", "9600;19200", "0", "-9600", "9600.0", "4294967296", " 9600"}) {
        SCOPED_TRACE(bad);
        const auto reading = ReadBaudRates(bad, "--rates");
        EXPECT_TRUE(reading.Rates.empty());
        EXPECT_TRUE(reading.Error.starts_with("--rates '")) << reading.Error;
    }
    EXPECT_EQ(ReadBaudCount("4294967295", "--divisor-max").Value, 4294967295u);
    EXPECT_FALSE(ReadBaudCount("0", "--oversampling").Value);
    EXPECT_EQ(ReadBaudErrorLimit("1", "--baud-error").Hundredths, 100u);
    EXPECT_EQ(ReadBaudErrorLimit("0.5", "--baud-error").Hundredths, 50u);
    EXPECT_EQ(ReadBaudErrorLimit("0", "--baud-error").Hundredths, 0u);
    for (const char* bad : {"", "-1", "1e2", "x", "1,0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ReadBaudErrorLimit(bad, "--baud-error").Hundredths);
    }
}

} // namespace
} // namespace k7
