// SPDX-License-Identifier: MIT
// The core's own decimal writer and reader against the standard library's
// floating-point to_chars and from_chars, where the library has them: the
// writer replaced to_chars in every text the calculator shows, so it must
// give the same characters.

#include "k7/core/convert.h"
#include "k7/core/decimal_conversion.h"
#include "k7/core/extended.h"
#include "k7/core/oscillators.h"
#include "k7/core/search.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#if (defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE >= 11) ||                                       \
    (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000)
#define K7_HAVE_FLOAT_TO_CHARS 1
#endif
#if (defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE >= 11) ||                                       \
    (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 200000)
#define K7_HAVE_FLOAT_FROM_CHARS 1
#endif

namespace k7 {
namespace {

TEST(DecimalWriter, KnownTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        double v;
        int precision;
        const char* scientific; // "%.*e"
        const char* general;    // "%.*g"
    } cases[] = {
        {0.0, 17, "0.00000000000000000e+00", "0"},
        {-0.0, 2, "-0.00e+00", "-0"},
        // Exact ties go to the even digit.
        {2.5, 0, "2e+00", "2"},
        {3.5, 0, "4e+00", "4"},
        {0.125, 1, "1.2e-01", "0.1"},
        {9.5, 0, "1e+01", "1e+01"},
        {1.5, 1, "1.5e+00", "2"},
        {0.1, 17, "1.00000000000000006e-01", "0.10000000000000001"},
        {24.000001907348633, 17, "2.40000019073486328e+01", "24.000001907348633"},
        {1e23, 17, "9.99999999999999916e+22", "9.9999999999999992e+22"},
        {1e300, 3, "1.000e+300", "1e+300"},
        {5e-324, 17, "4.94065645841246544e-324", "4.9406564584124654e-324"},
        {1.7976931348623157e308, 17, "1.79769313486231571e+308", "1.7976931348623157e+308"},
        {0.3, 25, "2.9999999999999998889776975e-01", "0.2999999999999999888977698"},
        {1e8, 9, "1.000000000e+08", "100000000"},
        {1e9, 9, "1.000000000e+09", "1e+09"},
        {0.0001, 6, "1.000000e-04", "0.0001"},
        {1e-5, 6, "1.000000e-05", "1e-05"},
        {123.456, 6, "1.234560e+02", "123.456"},
        {double(16.666666f), 9, "1.666666603e+01", "16.666666"},
        {1234567890.0, 9, "1.234567890e+09", "1.23456789e+09"},
        {-0.000123456789, 9, "-1.234567890e-04", "-0.000123456789"},
        {inf, 3, "inf", "inf"},
        {-inf, 3, "-inf", "-inf"},
        {nan, 3, "nan", "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScientificText(c.v, c.precision), c.scientific) << c.v;
        EXPECT_EQ(GeneralText(c.v, c.precision), c.general) << c.v;
    }
}

#ifdef K7_HAVE_FLOAT_TO_CHARS
template <typename T> std::string ToChars(T v, std::chars_format format, int precision) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, format, precision);
    return std::string(buf, res.ptr);
}

// Every text the calculator makes of one bus clock: the clock's own nine
// digits, its 18 digits, and the 18 digits of its display value (six places
// by the display rule), which the bus-list text is cut from.
void CheckBusClock(float f) {
    const double d = f;
    ASSERT_EQ(GeneralText(f, 9), ToChars(f, std::chars_format::general, 9)) << d;
    ASSERT_EQ(ScientificText(d, 17), ToChars(d, std::chars_format::scientific, 17)) << d;
    const Extended step{1e-6};
    const auto shown = static_cast<double>(Rint(Extended{d} / step) * step);
    ASSERT_EQ(ScientificText(shown, 17), ToChars(shown, std::chars_format::scientific, 17)) << d;
}

// Every bus choice of every oscillator of both families' lists (the table
// and whole megahertz), each oscillator searched at its list text.
std::size_t CheckBusLists(std::size_t oscillatorStride) {
    std::size_t checked = 0;
    SearchResult search;
    for (const McuFamily family : {kK7RA, kK7M}) {
        const auto profile = ProfileFor(family);
        std::set<float> oscillators;
        for (const bool integerOnly : {false, true}) {
            for (const auto& text :
                 FillCrystalList(profile, integerOnly, CustomOscillatorTable{}, '.')) {
                oscillators.insert(*TextToSingle(text, '.'));
            }
        }
        std::size_t i = 0;
        for (const float osc : oscillators) {
            if (i++ % oscillatorStride != 0) {
                continue;
            }
            SearchSolutionsInto(profile, osc, search);
            for (const auto& choice : search.BusChoices) {
                CheckBusClock(choice.Fbus);
                if (::testing::Test::HasFatalFailure()) {
                    return checked;
                }
                ++checked;
            }
        }
    }
    return checked;
}
#endif

TEST(DecimalWriter, SampleMatchesToChars) {
#ifndef K7_HAVE_FLOAT_TO_CHARS
    GTEST_SKIP() << "this standard library has no floating-point std::to_chars to compare with";
#else
    std::mt19937_64 rng(20261217);
    // Every magnitude, subnormals included.
    for (int i = 0; i < 100000; ++i) {
        const auto d = std::bit_cast<double>(rng());
        if (!std::isfinite(d)) {
            continue;
        }
        const int precision = static_cast<int>(rng() % 26);
        ASSERT_EQ(ScientificText(d, precision),
                  ToChars(d, std::chars_format::scientific, precision))
            << d;
        ASSERT_EQ(GeneralText(d, precision), ToChars(d, std::chars_format::general, precision))
            << d;
    }
    // Whole numbers of display steps near the shown magnitudes, where ties
    // and carries through nines are frequent.
    std::uniform_int_distribution<long long> units(0, 100'000'000'000);
    for (int i = 0; i < 100000; ++i) {
        const double d = static_cast<double>(units(rng)) * (i % 2 == 0 ? 1e-6 : 1e-5);
        const int precision = 17 - static_cast<int>(i % 12);
        ASSERT_EQ(ScientificText(d, precision),
                  ToChars(d, std::chars_format::scientific, precision))
            << d;
        ASSERT_EQ(GeneralText(d, 6), ToChars(d, std::chars_format::general, 6)) << d;
    }
    // Every 25th oscillator's bus list.
    EXPECT_GT(CheckBusLists(25), 10000u);
#endif
}

TEST(ExhaustiveDecimalWriter, EveryBusListClockMatchesToChars) {
#ifndef K7_HAVE_FLOAT_TO_CHARS
    GTEST_SKIP() << "this standard library has no floating-point std::to_chars to compare with";
#else
    const auto checked = CheckBusLists(1);
    RecordProperty("bus_clocks", static_cast<int>(checked));
    EXPECT_GT(checked, 1000000u);
#endif
}

// The single nearest to a decimal text, from the digits alone.
TEST(DecimalReader, NearestSingle) {
    std::mt19937_64 rng(20261218);
    // The exact midpoint between two neighbouring singles goes to the even
    // one; a digit more above it, to the upper one.
    for (int i = 0; i < 20000; ++i) {
        const float lower = std::ldexp(1.0f + static_cast<float>(rng() % (1u << 23)) * 0x1p-23f,
                                       static_cast<int>(rng() % 30) - 10);
        const float upper = std::nextafter(lower, 2 * lower);
        const auto mid = DecimalDigitsOf((double(lower) + double(upper)) / 2, 40);
        const std::string digits(mid.digits.data(), static_cast<std::size_t>(mid.count));
        const long long exp10 = mid.exp10 - (mid.count - 1);
        const float even = (std::bit_cast<std::uint32_t>(lower) & 1u) == 0 ? lower : upper;
        ASSERT_EQ(SingleFromDecimal(false, digits, exp10), even) << digits << "e" << exp10;
        ASSERT_EQ(SingleFromDecimal(true, digits + "1", exp10 - 1), -upper) << digits;
    }
#ifdef K7_HAVE_FLOAT_FROM_CHARS
    // Random texts of every length and magnitude, the subnormals and the
    // overflow included.
    for (int i = 0; i < 100000; ++i) {
        std::string digits(1 + rng() % 30, '0');
        for (auto& c : digits) {
            c = static_cast<char>('0' + rng() % 10);
        }
        const long long exp10 = static_cast<long long>(rng() % 100) - 70;
        const std::string text = digits + "e" + std::to_string(exp10);
        float want = 0;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), want);
        if (res.ec == std::errc::result_out_of_range) {
            // Left unchanged: a zero, or an infinity when the text is large.
            double roughly = 0;
            std::from_chars(text.data(), text.data() + text.size(), roughly);
            want = roughly > 1 ? std::numeric_limits<float>::infinity() : 0.0f;
        }
        const auto got = SingleFromDecimal(false, digits, exp10);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << text;
    }
#endif
}

} // namespace
} // namespace k7
