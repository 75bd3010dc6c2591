// SPDX-License-Identifier: MIT
#include "k7/core/fdiv.h"

#include <gtest/gtest.h>

namespace k7 {
namespace {

// Clock values in MHz are turned into divider settings and checked against tables, most of them
// picked near the points where the setting changes or falls back to 0. The oscillator path also
// returns a warning text, whose frequency is the clock over the divider plus one: 2.2 / 3 gives
// 0.73. The bus clock path returns the number alone.
TEST(Fdiv, FromOscillator) {
    struct {
        float x;
        int fdiv;
        const char* calculated; // nullptr: no warning
    } cases[] = {
        {1.0f, 0x00, nullptr},  {1.6f, 0x01, nullptr},  {2.0f, 0x01, nullptr},
        {2.1f, 0x01, nullptr},  {2.2f, 0x02, "0.73"},   {2.3999998569f, 0x02, "0.80"},
        {2.4f, 0x02, nullptr},  {3.15f, 0x02, "1.05"},  {3.16f, 0x02, "1.05"},
        {3.2f, 0x03, nullptr},  {4.0f, 0x03, nullptr},  {16.8f, 0x0F, nullptr},
        {46.2f, 0x2C, nullptr}, {50.0f, 0x2F, nullptr}, {50.4f, 0x00, nullptr},
        {1.5f, 0x00, nullptr},  {60.0f, 0x00, nullptr},
    };
    for (const auto& c : cases) {
        const auto r = FdivFromOscillator(c.x, '.');
        EXPECT_EQ(r.Fdiv, c.fdiv) << c.x;
        if (c.calculated == nullptr) {
            EXPECT_EQ(r.FdivWarning, "") << c.x;
        } else {
            EXPECT_EQ(r.FdivWarning,
                      std::string("Warning:\nCannot calculate proper FDIV value to fit into the "
                                  "allowed flash clock range for the selected Fosc\nSpecified: "
                                  "(0.8 - 1.05)MHz\nCalculated: ") +
                          c.calculated + "MHz")
                << c.x;
        }
    }
    // The separator passed in must reach the number inside the warning.
    EXPECT_TRUE(FdivFromOscillator(2.2f, ',').FdivWarning.ends_with("Calculated: 0,73MHz"));
}

// Values without a setting give 0: 32.6 still yields 0x1F, but 32.7 yields 0.
TEST(Fdiv, FromBusClock) {
    struct {
        float x;
        int fdiv;
    } cases[] = {{1.0f, 0x00},  {1.6f, 0x01},  {2.6f, 0x01},  {8.6f, 0x08}, {16.6f, 0x10},
                 {32.0f, 0x1F}, {32.6f, 0x1F}, {32.7f, 0x00}, {0.5f, 0x00}, {1.3f, 0x00}};
    for (const auto& c : cases) {
        EXPECT_EQ(FdivFromBusClock(c.x), c.fdiv) << c.x;
    }
}

} // namespace
} // namespace k7
