// SPDX-License-Identifier: MIT
#include "k7/core/registers.h"
#include "k7/core/state.h"

#include <gtest/gtest.h>

namespace k7 {
namespace {

// Checks how one PLL setting turns into the register and frequency texts, the FDIV colour and the
// notice. RegisterCase rows hand a family, an oscillator and a solved setting straight to
// EvaluateSetting, so no list of bus clocks is involved. The plain tests cover the comma
// separator, the range bits beyond their bands, and the path from a CalcState, where an oscillator
// must be chosen before ComputeRegisterSettings can be asked for one of its bus choices.
struct RegisterCase {
    McuFamily family;
    float osc;
    // SYNR, REFDV and POSTDIV without range bits, then the bus clock in MHz. {23, 1, 0, 48} at 4
    // MHz gives a VCO of 2 x 4 x 24 / 2 = 96 MHz, and SYNR is written as 23 plus 0xC0, which is
    // 0xD7.
    PllSolution entry;
    std::vector<std::string> texts; // Syn, Ref, Post, Fvco, Fref, LockTime, Fdiv
    FdivColour colour;
    std::string noticeEnd; // empty: no notice
};

class RegisterExamples : public testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterExamples, Texts) {
    const auto& c = GetParam();
    const auto rs = EvaluateSetting(c.family, c.osc, c.entry, '.');
    const auto& v = rs.View;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Comparing whole vectors shows all seven texts when one differs.
    EXPECT_EQ((std::vector<std::string>{v.SynText, v.RefText, v.PostText, v.FvcoText, v.FrefText,
                                        v.LockTimeText, v.FdivText}),
              c.texts);
    EXPECT_EQ(v.FdivColour, c.colour);
    EXPECT_TRUE(v.Notice.ends_with(c.noticeEnd)) << v.Notice;
    // Needed beside the check above, because every string ends with an empty one: a row without a
    // notice would pass there whatever the text.
    EXPECT_EQ(v.Notice.empty(), c.noticeEnd.empty());
    EXPECT_EQ(v.NoticeLocksLists, c.colour == FdivColour::Unchanged);
}

// The end of the red notice: 2.2 MHz / (2 + 1) is 0.733 MHz, shown with two decimals.
const std::string kWarn = "Calculated: 0.73MHz";
const std::string kNvm = "NOTE: NVM Erase/Write operations not possible for fbus < 1Mhz";

// The lock times follow 150 + 256 / reference: 278.00 at 2 MHz, 166.00 at 16 MHz. FDIV comes from
// the oscillator on K7RA (16 MHz gives 0x0F) but from the bus clock on K7M, where 32 MHz gives
// 0x1F and 1 MHz gives 0x00. A VCO of exactly 48 or 80 MHz still takes the range bits of the lower
// band.
INSTANTIATE_TEST_SUITE_P(
    Worked, RegisterExamples,
    testing::Values(RegisterCase{kK7RA,
                                 4,
                                 {23, 1, 0, 48},
                                 {"0xD7", "0x01", "0x00", "96.00", "2.00", "278.00", "0x03"},
                                 FdivColour::White,
                                 ""},
                    RegisterCase{kK7RA,
                                 2.2f,
                                 {9, 0, 0, 22},
                                 {"0x09", "0x40", "0x00", "44.00", "2.20", "266.36", "0x02"},
                                 FdivColour::Red,
                                 kWarn},
                    RegisterCase{kK7RA,
                                 4,
                                 {3, 0, 10, 0.8f},
                                 {"0x03", "0x40", "0x0A", "32.00", "4.00", "214.00", "N/A"},
                                 FdivColour::Unchanged,
                                 kNvm},
                    RegisterCase{kK7M,
                                 8,
                                 {3, 0, 0, 32},
                                 {"0x43", "0x80", "0x00", "64.00", "8.00", "182.00", "0x1F"},
                                 FdivColour::White,
                                 ""},
                    RegisterCase{kK7M,
                                 4,
                                 {7, 0, 31, 1},
                                 {"0x47", "0x40", "0x1F", "64.00", "4.00", "214.00", "0x00"},
                                 FdivColour::White,
                                 ""},
                    RegisterCase{kK7RA,
                                 7.5f,
                                 {15, 3, 1, 15},
                                 {"0x4F", "0x03", "0x01", "60.00", "1.87", "286.53", "0x07"},
                                 FdivColour::White,
                                 ""},
                    RegisterCase{kK7RA,
                                 16,
                                 {11, 7, 0, 24},
                                 {"0x0B", "0x07", "0x00", "48.00", "2.00", "278.00", "0x0F"},
                                 FdivColour::White,
                                 ""},
                    RegisterCase{kK7RA,
                                 10,
                                 {19, 4, 0, 40},
                                 {"0x53", "0x04", "0x00", "80.00", "2.00", "278.00", "0x09"},
                                 FdivColour::White,
                                 ""},
                    RegisterCase{kK7RA,
                                 12,
                                 {3, 0, 0, 48},
                                 {"0xC3", "0x80", "0x00", "96.00", "12.00", "171.33", "0x0B"},
                                 FdivColour::White,
                                 ""},
                    RegisterCase{kK7RA,
                                 16,
                                 {1, 0, 0, 32},
                                 {"0x41", "0xC0", "0x00", "64.00", "16.00", "166.00", "0x0F"},
                                 FdivColour::White,
                                 ""},
                    RegisterCase{kK7RA,
                                 12,
                                 {4, 1, 0, 30},
                                 {"0x44", "0x41", "0x00", "60.00", "6.00", "192.67", "0x0B"},
                                 FdivColour::White,
                                 ""}));

TEST(Registers, CommaSeparator) {
    // The reference is 7.5 / 4 = 1.875 MHz. The expected text drops that exact half, while 192.667
    // in the rows above rounds up to 192.67.
    const auto v = EvaluateSetting(kK7RA, 7.5f, {15, 3, 1, 15}, ',').View;
    EXPECT_EQ(v.FrefText, "1,87");
    EXPECT_EQ(v.LockTimeText, "286,53");
    EXPECT_EQ(v.SynText, "0x4F");
}

TEST(Registers, RangeFieldsOutsideEveryBand) {
    EXPECT_EQ(VcoRangeField(31.9f), 0x00);
    // Above the top VCO band the field falls back to 0x00, the same as below the lowest one.
    EXPECT_EQ(VcoRangeField(120.5f), 0x00);
    EXPECT_EQ(RefRangeField(0.5f), 0x00);
    EXPECT_EQ(RefRangeField(2.0f), 0x00);
    // The reference field differs from the VCO field here: a value far above the bands keeps the
    // top bits.
    EXPECT_EQ(RefRangeField(40.0f), 0xC0);
}

// Below 1 MHz there is no FDIV: its field shows N/A and keeps its colour.
TEST(Registers, NoFdivBelowOneMegahertz) {
    CalcState state;
    ASSERT_TRUE(OscillatorChosen(state, "2.2000", '.'));
    const auto& choices = state.Search.BusChoices;
    // Finds a choice by its clock, so the test does not depend on its place in the list. Exact
    // comparison works because 22 has an exact float form.
    const auto at = [&](float bus) {
        for (std::size_t i = 0; i < choices.size(); ++i) {
            if (choices[i].Fbus == bus) {
                return i;
            }
        }
        // ASSERT_ macros need a function that returns void, so the lambda records a failure and
        // returns an index all the same.
        ADD_FAILURE() << "no choice " << bus;
        return std::size_t{0};
    };
    const auto red = ComputeRegisterSettings(state, at(22.0f), '.');
    EXPECT_EQ(red.FdivColour, FdivColour::Red);
    // The first choice at 2.2 MHz lies below 1 MHz. It is asked for after the red one, and the
    // answer is Unchanged and not a colour, which leaves it to the caller to keep the red.
    const auto na = ComputeRegisterSettings(state, 0, '.');
    EXPECT_EQ(na.FdivText, "N/A");
    EXPECT_EQ(na.FdivColour, FdivColour::Unchanged);
}

} // namespace
} // namespace k7
