// SPDX-License-Identifier: MIT
#include "k7/core/convert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace k7 {
namespace {

// Runs TextToSingle over a table of texts, each with the separator in force and the expected
// single, or nullopt where the text must be refused. Overflow has two stages: 1e4932 still fits
// the extended range and becomes infinity as a single, while 1.2e4932 exceeds that range and gives
// nullopt. Texts too small for a single give 0. The second test pins rounding to nearest and the
// raw fields TextToExtended returns.
TEST(Convert, Syntax) {
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        const char* text;
        char sep;
        std::optional<float> value;
    } cases[] = {
        {"8", '.', 8.0f},
        {"5.", '.', 5.0f},
        {".5", '.', 0.5f},
        {".", '.', 0.0f},
        {"", '.', std::nullopt},
        {"1.2.3", '.', std::nullopt},
        {"..", '.', std::nullopt},
        {"  12.288 ", '.', 12.288f},
        {"+4", '.', 4.0f},
        {"-4", '.', -4.0f},
        {"1e1", '.', 10.0f},
        {"1E+1", '.', 10.0f},
        {"2.5e-1", '.', 0.25f},
        {"1e", '.', std::nullopt},
        {"e1", '.', std::nullopt},
        {"+", '.', std::nullopt},
        {"+.", '.', 0.0f},
        {"1,5", ',', 1.5f},
        {"1.5", ',', std::nullopt},
        {"1,5", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"1 2", '.', std::nullopt},
        {"\t1", '.', std::nullopt},
        {"24.5455", '.', 24.5455f},
        {"1e39", '.', inf},
        {"-1e39", '.', -inf},
        {"1e-46", '.', 0.0f},
        {"1e5000", '.', std::nullopt},
        {"1e-5000", '.', 0.0f},
        {"0e99999999999", '.', 0.0f},
        {"1.2e4932", '.', std::nullopt},
        {"1e4932", '.', inf},
        {"1e-40", '.', 1e-40f},
        {"000000000000000000000000000001", '.', 1.0f},
    };
    for (const auto& c : cases) {
        const auto v = TextToSingle(c.text, c.sep);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << "'" << c.text << "'";
        // The ASSERT above ends the test when only one side has a value, so *c.value is present
        // here. Comparing bits rather than floats tells -0 from 0 and accepts no neighbouring
        // single.
        if (v) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*v), std::bit_cast<std::uint32_t>(*c.value))
                << "'" << c.text << "' gave " << *v;
        }
    }
    EXPECT_TRUE(std::signbit(*TextToSingle("-0", '.')));
    EXPECT_EQ(InvalidFloatMessage("1.2.3"), "'1.2.3' is not a valid floating point value");
}

// Nearest single, not a double rounding through another format.
TEST(Convert, NearestSingle) {
    // Halfway between the singles 1 and 1 + 2^-23 plus a hair: rounds up.
    EXPECT_EQ(TextToSingle("1.00000005960464477539062500001", '.'), 1.0f + 0x1p-23f);
    // The exact midpoint, 1 + 2^-24, goes to the single with the even significand, here 1.
    EXPECT_EQ(TextToSingle("1.000000059604644775390625", '.'), 1.0f);
    // 10^4931 is about 1.345 * 2^16380: with the bias of 16383 the exponent field is 32763, or
    // 0x7ffb, and bit 63 of the significand holds the leading 1.
    const auto big = TextToExtended("1e4931", '.');
    ASSERT_TRUE(big);
    EXPECT_EQ(big->SignExponent(), 0x7ffb);
    EXPECT_EQ(big->Significand(), 0xac23c22116cbf8a4u);
}

} // namespace
} // namespace k7
