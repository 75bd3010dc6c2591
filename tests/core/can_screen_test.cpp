// SPDX-License-Identifier: MIT
#include "k7/core/can_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k7 {
namespace {

// K7RA at 12 MHz with 24 MHz chosen, in a calculator that writes `sep`.
Calculator At24(char sep) {
    Calculator calc(sep);
    EXPECT_FALSE(calc.ChooseOscillator("12").Error);
    // ChooseBus takes a position in the list, not a frequency, so FindBus turns the text into one
    // first.
    const auto bus = calc.FindBus("24");
    EXPECT_EQ(bus.What, BusLookup::Kind::Found);
    calc.ChooseBus(bus.Index);
    return calc;
}

TEST(CanScreen, RowsInTheCalculatorsSeparator) {
    const auto calc = At24(',');
    auto fields = DefaultCanFields();
    fields[CanField::RateError] = "0,5"; // the separator typed
    fields[CanField::OscPpm] = "5000";
    const auto screen = MakeCanScreen(calc, fields);
    EXPECT_EQ(screen.ClockText, calc.BusTexts()[*calc.ChosenBus()] + " MHz, the bus clock");
    ASSERT_FALSE(screen.Rows.empty()) << screen.Message;
    // 24 MHz / (3 x 16) is 500000 bit/s, and the sample point is 14/16. The 5000 ppm typed above
    // are 0.5 %, more than the tolerance of 0.485 %, so the row is recommended and still says "no"
    // in its last cell.
    EXPECT_EQ(screen.Rows[0].Cells,
              (std::vector<std::string>{"recommended", "3", "16", "13", "2", "0", "2", "500000,00",
                                        "0,00", "87,50", "0,485", "no"}));
    EXPECT_TRUE(screen.Rows[0].Recommended);
    EXPECT_FALSE(screen.Rows[0].Within);
    EXPECT_FALSE(screen.Rows[1].Recommended);
    EXPECT_EQ(screen.Rows[1].Cells[0], "");
    EXPECT_EQ(screen.Headers.size(), screen.Rows[0].Cells.size());
    EXPECT_EQ(screen.Message, "");
    EXPECT_NE(screen.Summary.find("nearest 87,5 %"), std::string::npos) << screen.Summary;
    EXPECT_EQ(screen.Title, "CAN bit timing at " + calc.BusTexts()[*calc.ChosenBus()] + " MHz");
}

// With TSEG1 at most 16 and TSEG2 at least 2, the 24 quanta of a bit at 500 kbit/s allow sample
// points up to 17/24 with NBT 24, 6/8 with NBT 8 and 10/12 with NBT 12, the nearest to 87.5 %.
TEST(CanScreen, TheOscillatorAsTheClock) {
    const auto calc = At24('.');
    auto fields = DefaultCanFields();
    fields.Clock = CanClockSource::Oscillator;
    const auto screen = MakeCanScreen(calc, fields);
    EXPECT_EQ(screen.ClockText, "12 MHz, the oscillator");
    ASSERT_FALSE(screen.Rows.empty());
    EXPECT_EQ(screen.Rows[0].Cells[1], "2"); // 24 quanta: BRP 2, NBT 12
    EXPECT_EQ(screen.Rows[0].Cells[2], "12");
}

TEST(CanScreen, MessagesAreSentencesNamingTheField) {
    const auto calc = At24(',');
    auto fields = DefaultCanFields();
    fields[CanField::Tseg2] = "8:2";
    auto screen = MakeCanScreen(calc, fields);
    EXPECT_TRUE(screen.Rows.empty());
    EXPECT_EQ(screen.Bad, CanField::Tseg2);
    EXPECT_EQ(screen.Message, "TSEG2 '8:2' runs backwards: MIN 8 is above MAX 2.");
    // The other separator, on a side of a range too, is named.
    fields = DefaultCanFields();
    fields[CanField::SamplePoint] = "75.5:90";
    screen = MakeCanScreen(calc, fields);
    EXPECT_EQ(screen.Bad, CanField::SamplePoint);
    EXPECT_EQ(screen.Message, "The decimal separator here is \",\", as in 75,5.");
    fields = DefaultCanFields();
    fields[CanField::Bitrate] = " 490000 ";
    screen = MakeCanScreen(calc, fields);
    // 24 MHz is no whole multiple of 490000 and the default rate error is 0, so nothing is listed.
    // That is a result and not a mistake in a field, so Bad stays empty while Message is filled.
    // The blanks typed around the number are dropped.
    EXPECT_FALSE(screen.Bad);
    EXPECT_EQ(screen.Message.substr(0, 20), "No timing of 490000 ");
    EXPECT_EQ(screen.Message.back(), '.');
    EXPECT_TRUE(screen.Rows.empty());

    // With nothing chosen there is no clock, and the screen consists of its message.
    const Calculator none;
    screen = MakeCanScreen(none, DefaultCanFields());
    EXPECT_TRUE(screen.Rows.empty());
    EXPECT_EQ(screen.ClockText, "");
    EXPECT_EQ(screen.Message, "No bus clock chosen: choose one in the main window.");
}

} // namespace
} // namespace k7
