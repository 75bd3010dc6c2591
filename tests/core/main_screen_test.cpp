// SPDX-License-Identifier: MIT
#include "k7/core/main_screen.h"

#include "k7/core/calculator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k7 {
namespace {

// Drives a Calculator through the choices a user makes and checks the main screen built from it
// afterwards. A MainCase row names a family, an oscillator, the bus clocks picked in turn and a
// last step; Shows replays them in that order on a new calculator and builds the screen once, at
// the end. The order matters because the colour of FDIV can be left over from an earlier bus
// clock. Two plain tests then pin the register and frequency texts of one choice, with a point and
// with a comma.
const std::string kRedAt073 =
    "Red: no FDIV keeps the flash clock within 0.8 to 1.05 MHz at this oscillator (Calculated: "
    "0.73MHz), so flash erase and write are not to be trusted; choose another oscillator.";
// Expected when a bus clock below 1 MHz follows one that turned FDIV red. N/A brings no colour of
// its own, so the words have to say where the red comes from.
const std::string kNotApplicableOnRed =
    "N/A: below a bus clock of 1 MHz the flash cannot be erased or written, so there is no FDIV. "
    "The red is left from the last warning.";

// A user's steps in the window: an oscillator, then bus clocks in turn; an
// empty oscillator ends on a new family, "integer" on the mode's tick.
struct MainCase {
    // Ends up in the generated test's name, so GoogleTest needs it to be unique and free of spaces
    // and punctuation.
    const char* Name;
    McuFamily Family;
    const char* Oscillator;
    // Picked one after another: 22 then 0.5 leaves N/A on red, 0.5 alone leaves it on white.
    std::vector<const char*> Buses;
    const char* Then; // "", "family", "integer" or "oscillator"
    const char* Fdiv;
    bool Red;
    std::string Words;
    bool Notice;
    bool NoticeBeforeFdiv;
    bool LocksLists;
    // Stands for four switches and six fields together. It stays true with FDIV at N/A, because it
    // follows the bus choice and not the flash divider.
    bool Tools;
};

class MainScreenCase : public testing::TestWithParam<MainCase> {};

TEST_P(MainScreenCase, Shows) {
    const auto& c = GetParam();
    Calculator calc;
    // Family and mode are set before the oscillator, since a change of either can empty the screen
    // again, as the RedGoneWith rows show.
    calc.SetFamily(c.Family);
    calc.SetIntegerOnly(false);
    ASSERT_FALSE(calc.ChooseOscillator(c.Oscillator).Error);
    for (const char* bus : c.Buses) {
        const auto found = calc.FindBus(bus);
        // Stops the test on a miss, so that the index of a failed lookup is not passed on to
        // ChooseBus.
        ASSERT_EQ(found.What, BusLookup::Kind::Found) << bus;
        calc.ChooseBus(found.Index);
    }
    // Copied into a string so that == below compares characters and not pointers.
    const std::string then = c.Then;
    if (then == "family") {
        calc.SetFamily(kK7M);
    } else if (then == "integer") {
        calc.SetIntegerOnly(true);
    } else if (then == "oscillator") {
        ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    }
    const auto screen = MakeMainScreen(calc);
    EXPECT_EQ(screen.Fdiv, c.Fdiv);
    EXPECT_EQ(screen.FdivRed, c.Red);
    EXPECT_EQ(screen.FdivWords, c.Words);
    EXPECT_EQ(!screen.Notice.empty(), c.Notice);
    EXPECT_EQ(screen.NoticeBeforeFdiv, c.NoticeBeforeFdiv);
    EXPECT_EQ(screen.NoticeLocksLists, c.LocksLists);
    EXPECT_EQ(screen.AlternativesEnabled, c.Tools);
    EXPECT_EQ(screen.CopyRegistersEnabled, c.Tools);
    EXPECT_EQ(screen.BaudEnabled, c.Tools);
    EXPECT_EQ(screen.CanEnabled, c.Tools);
    // Every field is filled with a choice, and none is without one.
    for (const auto* field : {&screen.Synr, &screen.Refdv, &screen.Postdiv, &screen.Vco,
                              &screen.Refclk, &screen.LockTime}) {
        // A field left empty beside filled ones fails here, whichever of the six it is.
        EXPECT_EQ(field->empty(), !c.Tools);
    }
}

// White: 12 MHz / (11 + 1) is 1 MHz, hence 0x0B. Red: 2.2 / 3 is 0.73 MHz and 2.2 / 2 is 1.1, so
// one divisor lands below 0.8 and the next above 1.05.
INSTANTIATE_TEST_SUITE_P(
    Steps, MainScreenCase,
    testing::Values(
        MainCase{"NothingChosen", kK7RA, "12", {}, "", "", false, "", false, false, false, false},
        MainCase{"White", kK7RA, "12", {"48"}, "", "0x0B", false, "", false, false, false, true},
        MainCase{"Red", kK7RA, "2.2", {"22"}, "", "0x02", true, kRedAt073, true, true, false, true},
        MainCase{"NotApplicableOnRed",
                 kK7RA,
                 "2.2",
                 {"22", "0.5"},
                 "",
                 "N/A",
                 true,
                 kNotApplicableOnRed,
                 true,
                 false,
                 true,
                 true},
        MainCase{"NotApplicableOnWhite",
                 kK7RA,
                 "2.2",
                 {"0.5"},
                 "",
                 "N/A",
                 false,
                 "",
                 true,
                 false,
                 true,
                 true},
        MainCase{"RedGoneWithFamily",
                 kK7RA,
                 "2.2",
                 {"22"},
                 "family",
                 "",
                 false,
                 "",
                 false,
                 false,
                 false,
                 false},
        MainCase{"RedGoneWithMode",
                 kK7RA,
                 "2.2",
                 {"22"},
                 "integer",
                 "",
                 false,
                 "",
                 false,
                 false,
                 false,
                 false},
        MainCase{"RedGoneWithOscillator",
                 kK7RA,
                 "2.2",
                 {"22"},
                 "oscillator",
                 "",
                 false,
                 "",
                 false,
                 false,
                 false,
                 false}),
    [](const testing::TestParamInfo<MainCase>& p) { return std::string(p.param.Name); });

TEST(MainScreen, FieldsOfTheChoice) {
    Calculator calc;
    ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    calc.ChooseBus(calc.FindBus("48").Index);
    const auto s = MakeMainScreen(calc);
    // The VCO runs at 2 x 12 x (3 + 1) = 96 MHz. SYNR 3 carries the range bits 0xC0 for it and
    // REFDV 0 carries 0x80 for the 12 MHz reference.
    EXPECT_EQ(std::vector<std::string>({s.Synr, s.Refdv, s.Postdiv, s.Vco, s.Refclk, s.LockTime}),
              std::vector<std::string>({"0xC3", "0x80", "0x00", "96.00", "12.00", "171.33"}));
}

TEST(MainScreen, FiguresInTheCalculatorsSeparator) {
    Calculator calc(',');
    ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    calc.ChooseBus(calc.FindBus("48").Index);
    const auto s = MakeMainScreen(calc);
    EXPECT_EQ(s.Vco, "96,00");
    EXPECT_EQ(s.LockTime, "171,33");
}

} // namespace
} // namespace k7
