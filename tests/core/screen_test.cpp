// SPDX-License-Identifier: MIT
// The tools' screen models: the texts every face places, finished in the
// calculator's separator, and the field a refusal names.

#include "k7/core/baud_screen.h"
#include "k7/core/calculator.h"

#include <gtest/gtest.h>

#include <string>

namespace k7 {
namespace {

// A calculator with the oscillator and the bus clock chosen by text.
Calculator Chosen(char sep, McuFamily family, const std::string& osc, const std::string& bus) {
    Calculator calc(sep);
    calc.SetFamily(family);
    calc.SetIntegerOnly(osc.find_first_of(".,") == std::string::npos);
    EXPECT_FALSE(calc.ChooseOscillator(osc).Error) << osc;
    const auto found = calc.FindBus(bus);
    EXPECT_EQ(found.What, BusLookup::Kind::Found) << bus;
    calc.ChooseBus(found.Index);
    return calc;
}

// At 24 MHz and 16 clocks a bit, 9600 baud takes N = 24e6 / 153600 = 156.25,
// so 156: 24e6 / 2496 = 9615.38 baud, 0.16 % fast.
TEST(BaudScreen, RowsAndTitleInTheCalculatorsSeparator) {
    for (const char sep : {'.', ','}) {
        const auto calc = Chosen(sep, kK7RA, "4", "24");
        auto fields = DefaultBaudFields();
        fields.Rates = " 9600 ";
        const auto screen = MakeBaudScreen(calc, fields);
        const std::string bus = std::string("24") + sep + "00000 MHz";
        EXPECT_EQ(screen.Title, "Baud rates at " + bus);
        EXPECT_EQ(screen.BusClock, bus);
        EXPECT_EQ(screen.Message, "");
        ASSERT_EQ(screen.Rows.size(), 1u);
        const std::array<std::string, 4> row{"9600", "156", std::string("9615") + sep + "4",
                                             std::string("0") + sep + "16"};
        EXPECT_EQ(screen.Rows[0], row);
    }
}

TEST(BaudScreen, ARefusalNamesItsFieldInOneSentence) {
    const auto calc = Chosen('.', kK7RA, "4", "24");
    using Field = BaudScreen::Field;
    struct Case {
        BaudFields Fields;
        Field Bad;
        std::string Message;
    };
    const Case cases[] = {
        {{"9600,,19200", "16", "8191"},
         Field::Rates,
         "Rates '9600,,19200' is not a list of rates in baud: whole numbers from 1 to "
         "4294967295, separated by commas."},
        {{"9600", "0", "8191"},
         Field::Oversampling,
         "Oversampling '0' is not a whole number from 1 to 4294967295."},
        {{"9600", "16", "-1"},
         Field::DivisorMax,
         "Largest divisor '-1' is not a whole number from 1 to 4294967295."},
    };
    for (const auto& c : cases) {
        const auto screen = MakeBaudScreen(calc, c.Fields);
        EXPECT_EQ(screen.Bad, c.Bad) << c.Message;
        EXPECT_EQ(screen.Message, c.Message);
        EXPECT_TRUE(screen.Rows.empty());
    }
}

TEST(BaudScreen, NoBusChosenAfterAFamilySwitch) {
    auto calc = Chosen('.', kK7RA, "4", "24");
    calc.SetFamily(kK7M);
    const auto screen = MakeBaudScreen(calc, DefaultBaudFields());
    EXPECT_EQ(screen.Message, "No bus clock chosen: choose one in the main window.");
    EXPECT_TRUE(screen.Rows.empty());
}

} // namespace
} // namespace k7
