// SPDX-License-Identifier: MIT
// The extended type against the x87 unit on a fixed grid of operands, every
// pair of it: exponents where roundings and ranges change (around 1, 2^±64,
// the single and double limits, the extremes and the subnormals) times
// significands whose bit patterns carry into or stop at the rounding place.
// Small enough for every run; the random comparison covers the space between.

#include "k7/core/extended.h"
#include "x87_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace k7 {
namespace {

#ifdef K7_HAVE_X87

using namespace x87;

std::vector<Extended> Grid() {
    constexpr int kBias = 16383;
    const std::vector<int> offsets = {0,   -1,    1,     -2,    2,     -63,  -64,  -65,
                                      63,  64,    65,    -126,  -127,  -149, -150, 127,
                                      128, -1022, -1023, -1074, -1075, 1023, 1024};
    std::vector<int> fields;
    for (const int o : offsets) {
        fields.push_back(kBias + o);
    }
    for (const int f : {1, 2, 0x7FFD, 0x7FFE}) {
        fields.push_back(f);
    }
    const std::uint64_t significands[] = {
        0x8000000000000000u, // one bit
        0xFFFFFFFFFFFFFFFFu, // all ones: any rounding up carries out
        0xAAAAAAAAAAAAAAAAu, // alternating
        0xD555555555555555u, // alternating, other phase
        0x8000000000000001u, // the last unit
        0xFFFFFF0000000000u, // a single's worth of ones
        0x80000000000007FFu, // ones below a double's last bit
    };
    std::vector<Extended> values;
    for (const std::uint16_t sign : {std::uint16_t{0}, std::uint16_t{0x8000}}) {
        for (const int f : fields) {
            for (const std::uint64_t m : significands) {
                values.push_back(Extended::FromBits(static_cast<std::uint16_t>(sign | f), m));
            }
        }
        for (const std::uint64_t m : significands) { // subnormal: the leading bit gone
            values.push_back(Extended::FromBits(sign, m >> 1));
        }
        values.push_back(Extended::FromBits(sign, 0));
        values.push_back(
            Extended::FromBits(static_cast<std::uint16_t>(sign | 0x7FFF), 0x8000000000000000u));
    }
    return values;
}

TEST(ExtendedGrid, OperationsMatchTheUnitOnEveryPair) {
    const auto grid = Grid();
    Tally t;
    long comparisons = 0;
    for (const Extended a : grid) {
        for (const Extended b : grid) {
            const long double x = Hardware(a);
            const long double y = Hardware(b);
            const std::string ab = Hex(Of(a)) + " , " + Hex(Of(b));
            t.Check(Of(a + b), Of(x + y), "add " + ab);
            t.Check(Of(a - b), Of(x - y), "subtract " + ab);
            t.Check(Of(a * b), Of(x * y), "multiply " + ab);
            t.Check(Of(a / b), Of(x / y), "divide " + ab);
            if ((a < b) != (x < y) || (a == b) != (x == y) || (a > b) != (x > y)) {
                ++comparisons;
            }
        }
    }
    EXPECT_EQ(t.compared, static_cast<long>(grid.size() * grid.size() * 4));
    EXPECT_EQ(t.mismatches, 0) << t.first;
    EXPECT_EQ(comparisons, 0);
}

TEST(ExtendedGrid, RoundingsMatchTheUnitOnEveryValue) {
    Tally t;
    long conversions = 0;
    std::string firstConversion;
    for (const Extended a : Grid()) {
        t.Check(Of(Rint(a)), Of(rintl(Hardware(a))), "rint " + Hex(Of(a)));
        const float fs = static_cast<float>(a);
        const float fh = static_cast<float>(Hardware(a));
        const double ds = static_cast<double>(a);
        const double dh = static_cast<double>(Hardware(a));
        const bool same = std::isnan(fs) ? std::isnan(fh) && std::isnan(ds) && std::isnan(dh)
                                         : std::memcmp(&fs, &fh, sizeof fs) == 0 &&
                                               std::memcmp(&ds, &dh, sizeof ds) == 0;
        if (!same && conversions++ < 5) {
            firstConversion += Hex(Of(a)) + "\n";
        }
    }
    EXPECT_EQ(t.mismatches, 0) << t.first;
    EXPECT_EQ(conversions, 0) << firstConversion;
}

#else

TEST(ExtendedGrid, OperationsMatchTheUnitOnEveryPair) {
    GTEST_SKIP() << "no x87 extended long double on this platform";
}

#endif

} // namespace
} // namespace k7
