// SPDX-License-Identifier: MIT
#include "k7/core/budget_screen.h"

#include "k7/core/baud.h"
#include "k7/core/limit_search.h"
#include "k7/core/target.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace k7 {
namespace {

// Checks the text a budget screen shows, from the fields as typed to refusals, rows, counts and
// the link text that carries the needs. Three tests pass BudgetFields through MakeBudgetScreen and
// compare its strings; the last writes the fields with BudgetLinkText and reads them back with
// ReadBudgetLinkText. The tests share no changing state, only this choice of candidate lists,
// which turns on the third list alone, the one the link text calls integer.
constexpr CandidateLists kWholeMhz{false, false, true};

TEST(BudgetScreen, RefusalsNameTheirField) {
    using Field = BudgetScreen::Field;
    struct Case {
        BudgetFields Fields;
        Field Bad;
        std::string Summary;
    };
    // Leaves Lists and CanClockIsOscillator at their defaults, so a refusal can come only from the
    // five fields passed in.
    const auto fields = [](std::string bus, std::string uart, std::string can, bool flash,
                           std::string ppm) {
        BudgetFields f;
        f.Bus = std::move(bus);
        f.Uart = std::move(uart);
        f.Can = std::move(can);
        f.Flash = flash;
        f.OscPpm = std::move(ppm);
        return f;
    };
    // The ppm case turns the flash on so that a need is present and the tolerance itself is what
    // gets refused. In the last case a blank window and a tolerance do not amount to a need, and
    // the refusal lands on the bus field.
    const Case cases[] = {
        {fields("25:20", "", "", false, ""), Field::Bus,
         "The bus clock window '25:20' runs backwards: MIN above MAX."},
        {fields("", "115200 0", "", false, ""), Field::Uart,
         "UART rate '0' is not a whole number from 1 to 4294967295."},
        {fields("", "9600 9600:2", "", false, ""), Field::Uart,
         "UART 9600 is given twice: give each rate once."},
        {fields("", "", "500000:1:90-80", false, ""), Field::Can,
         "CAN sample point '90-80' runs backwards: MIN 90 is above MAX 80."},
        {fields("", "", "", true, "2.5"), Field::OscPpm,
         "The oscillator tolerance '2.5' is not a whole number of ppm from 0 to 999999."},
        {fields(" ", "", "", false, "50"), Field::Bus,
         "Give a need: a bus clock window, a UART or CAN rate, or the flash."},
    };
    const Calculator calc;
    for (const auto& c : cases) {
        const auto screen = MakeBudgetScreen(calc, c.Fields);
        EXPECT_EQ(screen.Bad, c.Bad) << c.Summary;
        EXPECT_EQ(screen.Summary, c.Summary);
        EXPECT_TRUE(screen.Rows.empty());
    }
}

// 12 MHz doubled is 24 MHz, 9600 baud there +0.16 % (N = 156): its whole
// allowance of 0.16 % in every row, whichever whole megahertz gives it.
TEST(BudgetScreen, RowsInTheSeparatorWithTheNeedsFigures) {
    const Calculator calc(',');
    BudgetFields fields;
    // Equal ends pin the bus clock to one value, so each row can be held to the same figures.
    fields.Bus = "24:24";
    fields.Uart = " 9600:0,16 ";
    fields.Lists = kWholeMhz;
    const auto screen = MakeBudgetScreen(calc, fields);
    EXPECT_EQ(screen.Headers.back(), "uart 9600 error %");
    // More than one row is needed for the plural in the summary, and it keeps the loop below from
    // passing on nothing.
    ASSERT_GT(screen.Rows.size(), 1u);
    EXPECT_EQ(screen.Summary, std::to_string(screen.Rows.size()) +
                                  " pairs meet every need, the least used "
                                  "margin first.");
    bool twelve = false;
    for (const auto& row : screen.Rows) {
        // Stops the test here on a short row, since the fixed cell indexes below would read past
        // its end.
        ASSERT_EQ(row.Cells.size(), screen.Headers.size());
        // BusIndex counts from 0, the cell shown from 1.
        EXPECT_EQ(row.Cells[1], std::to_string(row.BusIndex + 1));
        EXPECT_EQ(row.Cells[2], "24,00000");
        // The share of the allowance used: 0.16 of 0.16 is 100 %.
        EXPECT_EQ(row.Cells[7], "100,00");
        EXPECT_EQ(row.Cells[8], "uart 9600");
        EXPECT_EQ(row.Cells[9], "0,16");
        EXPECT_EQ(row.ChooseName, "Choose " + row.Oscillator + " MHz and bus clock 24,00000 MHz");
        twelve = twelve || row.Oscillator == "12,0000";
    }
    EXPECT_TRUE(twelve);
}

// The counts of a budget nothing meets, each need's on its own, counted
// here by the bus list and the baud rule.
TEST(BudgetScreen, CountsWhenNothingMeetsEveryNeed) {
    const Calculator calc;
    BudgetFields fields;
    // At 15.5 MHz the nearest divisor for 115200 baud is 8, which gives 121093.75 baud, +5.12 %.
    // That is far over 0.5 %, so no pair can meet both needs.
    fields.Bus = "15.5:15.5";
    fields.Uart = "115200:0.5";
    fields.Lists = kWholeMhz;
    const auto screen = MakeBudgetScreen(calc, fields);
    std::size_t pairs = 0;
    std::size_t bus = 0;
    std::size_t uart = 0;
    std::vector<PllSolution> choices;
    for (const auto& c : ListedCandidates(kK7RA, kWholeMhz, CustomOscillatorTable{}, '.')) {
        // The vector is reused for each oscillator; the counts hold only if the search replaces
        // its contents.
        SearchBusChoicesWithinLimits(kK7RA, {}, c.Osc, choices);
        for (const auto& s : choices) {
            ++pairs;
            // An exact float comparison works because 15.5 has an exact binary form.
            bus += s.Fbus == 15.5f ? 1 : 0;
            // Counted whether or not the bus need holds, as each need's count stands alone; 50
            // hundredths are the 0.5 % allowed.
            uart += std::abs(BaudFor(s.Fbus, 115200, 16, 8191).ErrorHundredths) <= 50 ? 1 : 0;
        }
    }
    // If no pair met the bus window, the summary would name the bus and not the UART as the need
    // that leaves none.
    ASSERT_GT(bus, 0u);
    EXPECT_TRUE(screen.Rows.empty());
    const auto of = " of " + std::to_string(pairs) + " pairs";
    EXPECT_EQ(screen.Counts,
              (std::vector<std::string>{"bus: " + std::to_string(bus) + of,
                                        "uart 115200: " + std::to_string(uart) + of}));
    const std::string start = "No pair of " + std::to_string(pairs) +
                              " meets every need: none left after uart 115200; nearest: ";
    // Only the start is compared, because the nearest pair is not worked out here.
    EXPECT_EQ(screen.Summary.substr(0, start.size()), start) << screen.Summary;
    EXPECT_EQ(screen.Summary.back(), '.');
}

TEST(BudgetScreen, TheLinkCarriesTheNeeds) {
    BudgetFields fields;
    // Typed with a decimal comma but written with a point, since the link uses commas between list
    // entries.
    fields.Bus = "19,5:25";
    fields.Uart = "115200:0,5  9600";
    fields.Can = "500000:0:75-90";
    fields.Flash = true;
    fields.OscPpm = "50";
    fields.CanClockIsOscillator = true;
    fields.Lists = {true, false, true};
    const auto text = BudgetLinkText(fields, ',');
    EXPECT_EQ(text, "bus=19.5:25;uart=115200:0.5,9600;can=500000:0:75-90;flash;ppm=50;"
                    "canclock=osc;lists=standard,integer");
    // The two spaces between the rates become one comma in the link and come back as one space, so
    // the expected fields differ from the typed ones there.
    auto back = fields;
    back.Uart = "115200:0,5 9600";
    EXPECT_EQ(ReadBudgetLinkText(text, ','), back);
    EXPECT_EQ(BudgetLinkText(BudgetFields{}, '.'), "");
    // In order: empty text, a key given twice, an unknown key, a value on a plain flag, an unknown
    // list name, an empty value, a trailing semicolon and a clock name other than osc. Empty text
    // is refused although default fields write exactly that.
    for (const char* bad : {"", "bus=1:2;bus=3:4", "spi=1", "flash=1", "lists=std",
                            "uart=", "bus=20:25;", "canclock=bus"}) {
        EXPECT_FALSE(ReadBudgetLinkText(bad, '.')) << bad;
    }
}

} // namespace
} // namespace k7
