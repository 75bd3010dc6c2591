// SPDX-License-Identifier: MIT
// The tools' screen models: the texts every face places, finished in the
// calculator's separator, and the field a refusal names.

#include "k7/core/alternatives_screen.h"
#include "k7/core/baud_screen.h"
#include "k7/core/budget_screen.h"
#include "k7/core/calculator.h"
#include "k7/core/decode_screen.h"
#include "k7/core/find_screen.h"
#include "k7/core/limits_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace k7 {
namespace {

// A calculator with the oscillator and the bus clock chosen by text.
Calculator Chosen(char sep, McuFamily family, const std::string& osc, const std::string& bus) {
    // The separator is fixed when the calculator is made, so osc and bus have to be typed with the
    // same one.
    Calculator calc(sep);
    calc.SetFamily(family);
    // Decided by the text and not by the value: "12.0000" turns the mode off although it is a
    // whole number, "4" turns it on. This comes before the oscillator, because a later change of
    // mode can drop the choice.
    calc.SetIntegerOnly(osc.find_first_of(".,") == std::string::npos);
    // EXPECT_ and not ASSERT_, since this helper returns a value and GoogleTest allows ASSERT_
    // only in functions returning void. A failure is reported and the helper goes on.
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
        // The spaces must be ignored: the row below shows the rate as plain 9600.
        fields.Rates = " 9600 ";
        const auto screen = MakeBaudScreen(calc, fields);
        const std::string bus = std::string("24") + sep + "00000 MHz";
        EXPECT_EQ(screen.Title, "Baud rates at " + bus);
        EXPECT_EQ(screen.BusClock, bus);
        EXPECT_EQ(screen.Message, "");
        // Stops here if the row is missing, because Rows[0] is read next.
        ASSERT_EQ(screen.Rows.size(), 1u);
        const std::array<std::string, 4> row{"9600", "156", std::string("9615") + sep + "4",
                                             std::string("0") + sep + "16"};
        // The cells are the rate asked for, the divisor, the rate reached and the error in
        // percent. The first two are whole numbers and stay the same under either separator.
        EXPECT_EQ(screen.Rows[0], row);
    }
}

TEST(BaudScreen, ARefusalNamesItsFieldInOneSentence) {
    const auto calc = Chosen('.', kK7RA, "4", "24");
    using Field = BaudScreen::Field;
    struct Case {
        BaudFields Fields;
        Field Bad;
        // A pointer to a member, so that one loop can read a different label of the screen for
        // each case.
        std::string BaudScreen::*Label;
        std::string Message;
    };
    // Each case spoils one field and leaves the other two good, so Bad can point at one field
    // only. The upper bound 4294967295 is the largest 32-bit unsigned value; an empty item between
    // commas, a zero and a sign are all refused.
    const Case cases[] = {
        {{"9600,,19200", "16", "8191"},
         Field::Rates,
         &BaudScreen::RatesLabel,
         "Rates '9600,,19200' is not a list of rates in baud: whole numbers from 1 to "
         "4294967295, separated by commas."},
        {{"9600", "0", "8191"},
         Field::Oversampling,
         &BaudScreen::OversamplingLabel,
         "Oversampling '0' is not a whole number from 1 to 4294967295."},
        {{"9600", "16", "-1"},
         Field::DivisorMax,
         &BaudScreen::DivisorMaxLabel,
         "Largest divisor '-1' is not a whole number from 1 to 4294967295."},
    };
    for (const auto& c : cases) {
        const auto screen = MakeBaudScreen(calc, c.Fields);
        EXPECT_EQ(screen.Bad, c.Bad) << c.Message;
        EXPECT_EQ(screen.Message, c.Message);
        EXPECT_TRUE(screen.Rows.empty());
        // The refusal calls the field what its label does.
        const auto subject = c.Message.substr(0, c.Message.find(" '"));
        // The subject is what stands before the quoted input: "Largest divisor '-1' is not..."
        // gives "Largest divisor", and the label has to begin with those words.
        EXPECT_EQ((screen.*c.Label).substr(0, subject.size()), subject) << c.Message;
    }
}

TEST(BaudScreen, NoBusChosenAfterAFamilySwitch) {
    auto calc = Chosen('.', kK7RA, "4", "24");
    // The switch drops the bus clock that Chosen picked, so the screen has to explain itself in
    // place of showing rates for a clock that is gone.
    calc.SetFamily(kK7M);
    const auto screen = MakeBaudScreen(calc, DefaultBaudFields());
    EXPECT_EQ(screen.Message, "No bus clock chosen: choose one in the bus list.");
    EXPECT_TRUE(screen.Rows.empty());
}

// K7RA 12 MHz at 48 MHz: every setting runs the VCO at 96 MHz (120 the
// limit: 24 / 96 = 25 % margin) with the reference at 12 / (REFDV + 1). K7M at its
// internal 1 MHz reference has no reference limit to keep a margin to.
TEST(AlternativesScreen, HeadingCellsAndMarks) {
    struct Case {
        char Sep;
        McuFamily Family;
        // An empty margin means the case does not check that column; a filled one must hold in all
        // rows.
        std::string Osc, Bus, Heading, VcoMargin, RefMargin;
    };
    // The same choice is run with both separators, so the heading and the margins are seen to
    // follow the calculator. The K7M case checks the reference column instead, where n/a stands
    // for a margin that has no limit to be measured from.
    const Case cases[] = {
        {'.', kK7RA, "12.0000", "48.00000",
         "K7RA, oscillator 12.0000 MHz, bus clock 48.00000 MHz: every setting", "25.00", ""},
        {',', kK7RA, "12,0000", "48,00000",
         "K7RA, oscillator 12,0000 MHz, bus clock 48,00000 MHz: every setting", "25,00", ""},
        {',', kK7M, "1,0000", "8,00000",
         "K7M, oscillator 1,0000 MHz, bus clock 8,00000 MHz: every setting", "", "n/a"},
    };
    for (const auto& c : cases) {
        const auto calc = Chosen(c.Sep, c.Family, c.Osc, c.Bus);
        const auto screen = MakeAlternativesScreen(calc, {PreferOrder::HighRef});
        EXPECT_EQ(screen.Heading, c.Heading);
        // The order on screen goes with the command line option that gives the same order. The
        // at() call throws on an index outside the list, which GoogleTest reports as a failure.
        EXPECT_EQ(screen.Orders.at(screen.Order).Hint, "k7pll alternatives --prefer high-ref");
        // Has to stop the test: front() further down is undefined on an empty list.
        ASSERT_FALSE(screen.Rows.empty()) << c.Heading;
        // Counts the rows marked as kept. The setting in use must appear in the list once, neither
        // missing nor repeated.
        std::size_t kept = 0;
        for (const auto& row : screen.Rows) {
            kept += row.Kept ? 1 : 0;
            if (!c.VcoMargin.empty()) {
                EXPECT_EQ(row.Cells[10], c.VcoMargin);
            }
            if (!c.RefMargin.empty()) {
                EXPECT_EQ(row.Cells[11], c.RefMargin);
            }
            // Cells 1 to 3 hold SYNR, REFDV and POSTDIV, and the row's name is built from these
            // same texts, so the two cannot drift apart unnoticed.
            EXPECT_EQ(row.Name, "Setting SYNR " + row.Cells[1] + ", REFDV " + row.Cells[2] +
                                    ", POSTDIV " + row.Cells[3]);
        }
        EXPECT_EQ(kept, 1u);
        // The highest reference first: the best of the order.
        EXPECT_TRUE(screen.Rows.front().Best);
        // The kept setting may or may not be the best one, so the expected mark depends on the
        // row.
        EXPECT_EQ(screen.Rows.front().Cells[0], screen.Rows.front().Kept ? "kept best" : "best");
        EXPECT_EQ(screen.Picture.Bars.size(), 2u);
    }
}

TEST(AlternativesScreen, MarksOfEveryKind) {
    struct Case {
        bool Kept, Best;
        std::string Mark;
    };
    // All four combinations of the two flags. With both set the words are joined by one space, and
    // with neither the mark is empty.
    for (const auto& c : {Case{false, false, ""}, Case{true, false, "kept"},
                          Case{false, true, "best"}, Case{true, true, "kept best"}}) {
        // The braces zero the members the test does not set, so the mark is worked out from known
        // values.
        Alternative a{};
        a.Kept = c.Kept;
        a.Best = c.Best;
        EXPECT_EQ(AlternativeMark(a), c.Mark);
    }
}

TEST(AlternativesScreen, NothingChosenSaysWhere) {
    Calculator calc;
    // With an oscillator but no bus clock, the reason takes the place of the heading, and both the
    // rows and the picture stay empty.
    EXPECT_FALSE(calc.ChooseOscillator("12").Error);
    const auto screen = MakeAlternativesScreen(calc, {});
    EXPECT_EQ(screen.Heading, "No bus clock chosen: choose one in the bus list.");
    EXPECT_TRUE(screen.Rows.empty());
    EXPECT_TRUE(screen.Picture.Bars.empty());
}

TEST(FindScreen, RefusalsNameTheirField) {
    using Field = FindScreen::Field;
    struct Case {
        char Sep;
        FindFields Fields;
        Field Bad;
        std::string Summary;
    };
    // The three candidate lists, all unticked. This is refused although the numbers are good, and
    // Bad stays None because no typed field is at fault.
    const CandidateLists none{false, false, false};
    // A number typed with the other separator gets a hint that repeats it corrected and trimmed: "
    // 0.5 " becomes 0,5. "2,4,5" would not be a number even then, so it gets the range message.
    // The range is itself written in the calculator's separator, 0.5 or 0,5.
    const Case cases[] = {
        {'.', {"", "", {}}, Field::Bus, "Give a bus clock from 0.5 to 50 MHz."},
        {',', {"60", "", {}}, Field::Bus, "Give a bus clock from 0,5 to 50 MHz."},
        {'.', {"24,5", "", {}}, Field::Bus, "The decimal separator here is \".\", as in 24.5."},
        {',',
         {"24", " 0.5 ", {}},
         Field::Tolerance,
         "The decimal separator here is \",\", as in 0,5."},
        {'.', {"24", "-1", {}}, Field::Tolerance, "Give a tolerance of 0 ppm or more, or none."},
        {'.', {"2,4,5", "", {}}, Field::Bus, "Give a bus clock from 0.5 to 50 MHz."},
        {'.',
         {"24", "", none},
         Field::None,
         "No candidate oscillators: tick a list that has some."},
    };
    for (const auto& c : cases) {
        // No oscillator is chosen: the tool looks for one, so it has to work from an untouched
        // calculator.
        const Calculator calc(c.Sep);
        const auto screen = MakeFindScreen(calc, c.Fields);
        EXPECT_EQ(screen.Bad, c.Bad) << c.Summary;
        EXPECT_EQ(screen.Summary, c.Summary);
        EXPECT_TRUE(screen.Rows.empty());
    }
}

// 24 MHz exactly from whole megahertz: 12 MHz doubled is one of them.
// The find tool and the clock budget pick from the same candidate lists:
// one name for each, and a refusal keeps the labels.
TEST(FindScreen, CandidateListsNamedAsTheBudgetNamesThem) {
    const Calculator calc('.');
    const auto budget = MakeBudgetScreen(calc);
    // "x" is no number, which forces a refusal while all three lists stay ticked.
    const auto find = MakeFindScreen(calc, {"x", "", {true, true, true}});
    // Makes sure the screen really was refused; otherwise the label checks below would say nothing
    // about a refusal.
    ASSERT_NE(find.Bad, FindScreen::Field::None);
    EXPECT_EQ(find.CandidatesLabel, budget.CandidatesLabel);
    EXPECT_EQ(find.StandardLabel, budget.StandardLabel);
    EXPECT_EQ(find.CustomLabel, budget.CustomLabel);
    EXPECT_EQ(find.IntegerLabel, budget.IntegerLabel);
    EXPECT_FALSE(find.BusLabel.empty());
    EXPECT_FALSE(find.ToleranceLabel.empty());
}

TEST(FindScreen, RowsNearestFirstWithTheirSummary) {
    const Calculator calc(',');
    // A tolerance of 0 asks for exact hits, and just the third list, whole megahertz, is ticked.
    const auto screen = MakeFindScreen(calc, {" 24 ", "0", {false, false, true}});
    // At least two rows are needed, as the summary is compared in its plural form.
    ASSERT_GT(screen.Rows.size(), 1u);
    EXPECT_EQ(screen.Summary, std::to_string(screen.Rows.size()) + " oscillators, nearest first.");
    bool twelve = false;
    for (const auto& row : screen.Rows) {
        // Cell 2 is the bus clock reached. With zero tolerance each row must show 24 exactly, and
        // cells 7 and 8 must show an error of zero.
        EXPECT_EQ(row.Cells[2], "24,00000");
        EXPECT_EQ(row.Cells[7], "0,000");
        EXPECT_EQ(row.Cells[8], "0,000");
        // BusIndex counts from 0 for the code, while the cell counts from 1 for the reader.
        EXPECT_EQ(row.Cells[3], std::to_string(row.BusIndex + 1));
        EXPECT_EQ(row.ChooseName, "Choose " + row.Oscillator + " MHz and bus clock 24,00000 MHz");
        // Remembers whether 12 MHz turned up in any row. Its place is left open, because the order
        // among equally near oscillators is not what this test is about.
        twelve = twelve || row.Oscillator == "12,0000";
    }
    EXPECT_TRUE(twelve);
}

// None within the tolerance: the nearest named as k7pll names it, as a
// sentence.
TEST(FindScreen, NoneWithinTheToleranceNamesTheNearest) {
    const Calculator calc;
    // 5 ppm of 24.1 MHz is about 120 Hz, too narrow for a clock made from whole megahertz.
    const auto screen = MakeFindScreen(calc, {"24.1", "5", {false, false, true}});
    EXPECT_TRUE(screen.Rows.empty());
    const std::string start = "No oscillator within 5 ppm of 24.1 MHz; nearest: ";
    // Just the start and the end of the sentence are compared, so the test does not pin which
    // oscillator is named as the nearest.
    EXPECT_EQ(screen.Summary.substr(0, start.size()), start) << screen.Summary;
    // The last six characters are the closing " ppm)." with its full stop.
    EXPECT_EQ(screen.Summary.substr(screen.Summary.size() - 6), " ppm).");
}

TEST(DecodeScreen, RefusalsNameTheirField) {
    using Field = DecodeScreen::Field;
    struct Case {
        char Sep;
        DecodeFields Fields;
        Field Bad;
        std::string Status;
    };
    // The shared ending of the byte refusals. A leading zero does not mean octal: 010 is read as
    // 10.
    const std::string byte =
        "; it takes a byte, 0 to 255, in decimal (010 is 10) or 0x hexadecimal.";
    // An empty oscillator and a zero one get the same request, with the example written in the
    // calculator's separator. The bytes fail in three ways: empty, above 255 and signed.
    const Case cases[] = {
        {'.',
         {kK7RA, "", "3", "0", "0"},
         Field::Osc,
         "Give the oscillator frequency in MHz, as in 12.0000."},
        {',',
         {kK7RA, "0", "3", "0", "0"},
         Field::Osc,
         "Give the oscillator frequency in MHz, as in 12,0000."},
        {',',
         {kK7RA, "12.5", "3", "0", "0"},
         Field::Osc,
         "The decimal separator here is \",\", as in 12,5."},
        {'.', {kK7RA, "12", "", "0", "0"}, Field::Synr, "SYNR is empty" + byte},
        {'.', {kK7RA, "12", "3", "256", "0"}, Field::Refdv, "REFDV '256' is above 255" + byte},
        {'.', {kK7RA, "12", "3", "0", "-1"}, Field::Postdiv, "POSTDIV '-1' has a sign" + byte},
    };
    for (const auto& c : cases) {
        const Calculator calc(c.Sep);
        const auto screen = MakeDecodeScreen(calc, c.Fields);
        EXPECT_EQ(screen.Bad, c.Bad) << c.Status;
        EXPECT_EQ(screen.Status, c.Status);
        EXPECT_TRUE(screen.Lines.empty());
        // A byte's refusal names the register its label does.
        const auto* label = c.Bad == Field::Synr      ? &screen.SynrLabel
                            : c.Bad == Field::Refdv   ? &screen.RefdvLabel
                            : c.Bad == Field::Postdiv ? &screen.PostdivLabel
                                                      : nullptr;
        // The oscillator cases have no register to compare, so they leave the pointer null and
        // skip this step.
        if (label != nullptr) {
            const auto reg = c.Status.substr(0, c.Status.find(' '));
            // Just the first words are compared: "REFDV '256' is above 255" gives REFDV, and the
            // label may go on after its own first word.
            EXPECT_EQ(label->substr(0, label->find(' ')), reg) << c.Status;
        }
    }
}

// SYNR 3 at 12 MHz: VCO 2 x 12 x 4 = 96 MHz, inside K7RA's 32 to 120; SYNR
// 15 runs it at 384.
TEST(DecodeScreen, LabelledLinesInTheCalculatorsSeparator) {
    const Calculator calc(',');
    // Mixes decimal, hexadecimal and stray spaces on purpose; all of these forms must be read.
    auto screen = MakeDecodeScreen(calc, {kK7RA, " 12 ", "0x03", " 0x00", "0"});
    EXPECT_EQ(screen.Bad, DecodeScreen::Field::None);
    EXPECT_EQ(screen.Status, "Inside the family's limits.");
    // Guards the fixed indexes below, which reach up to 10.
    ASSERT_EQ(screen.Lines.size(), 12u);
    EXPECT_EQ(screen.Lines[1], (DecodeLine{"oscillator", "12,0000 MHz"}));
    EXPECT_EQ(screen.Lines[5], (DecodeLine{"VCO", "96,00 MHz"}));
    // The bytes typed are 0x03 and 0x00, without range bits. For a 96 MHz VCO and a 12 MHz
    // reference the window would add 0xC0 and 0x80. The difference is shown, yet it does not count
    // as a breach of the limits: the status stays inside.
    EXPECT_EQ(screen.Lines[9],
              (DecodeLine{"range bits", "differ: the window writes SYNR 0xC3, REFDV 0x80"}));
    EXPECT_EQ(screen.Lines[10], (DecodeLine{"limits", "inside"}));

    // Typed in decimal: 15 gives 2 x 12 x 16 = 384 MHz against a limit of 120.
    screen = MakeDecodeScreen(calc, {kK7RA, "12", "15", "0", "0"});
    EXPECT_FALSE(screen.Inside);
    EXPECT_EQ(screen.Status, "Outside the family's limits.");
    EXPECT_EQ(screen.Lines.at(10).Answer.substr(0, 9), "outside: ");
}

// The fields typed, in kLimitKinds' order: VCO, reference, bus.
LimitsFields Typed(std::string vcoMin, std::string vcoMax, std::string busMin = "") {
    LimitsFields fields;
    // The reference pair is left blank here and the bus maximum below, so a refusal can come just
    // from the three values passed in.
    fields.Min = {std::move(vcoMin), "", std::move(busMin)};
    fields.Max = {std::move(vcoMax), "", ""};
    return fields;
}

TEST(LimitsScreen, ARefusalNamesItsRangeAndSideAndClosesTheTool) {
    using Side = LimitsScreen::Side;
    struct Case {
        LimitsFields Fields;
        LimitKind Bad;
        Side BadSide;
        std::string Status; // how it starts
    };
    // The first three cases have a side that is no usable number, and the status names the range,
    // the side and the text. In the last one 100 and 90 are both fine alone, so the blame falls on
    // both sides together.
    const Case cases[] = {
        {Typed("a", "140"), LimitKind::Vco, Side::Min, "VCO range MIN 'a'"},
        {Typed("32", "-1"), LimitKind::Vco, Side::Max, "VCO range MAX '-1'"},
        {Typed("", "", "."), LimitKind::Bus, Side::Min, "Bus range MIN '.'"},
        // Both sides read, but the range runs backwards: the list is empty.
        {Typed("100", "90"), LimitKind::Vco, Side::Both, "VCO range '100:90' gives 100 to 90 MHz"},
    };
    for (const auto& c : cases) {
        Calculator calc;
        ASSERT_FALSE(calc.ChooseOscillator("12").Error);
        // The fields go into the calculator first and the screen is made afterwards, because the
        // screen shows the limits the calculator holds as well as the text typed.
        ApplyLimitsFields(calc, c.Fields);
        const auto screen = MakeLimitsScreen(calc, c.Fields);
        EXPECT_EQ(screen.Bad, c.Bad) << c.Status;
        EXPECT_EQ(screen.BadSide, c.BadSide) << c.Status;
        // rfind with position 0 can match at the very start and nowhere else, so this is a test
        // for a prefix.
        EXPECT_EQ(screen.Status.rfind(c.Status, 0), 0u) << screen.Status;
        EXPECT_EQ(screen.Status.back(), '.');
        // Together with the line above: the status ends in one full stop, not in two run together
        // from a reason and its frame.
        EXPECT_EQ(screen.Status.find(".."), std::string::npos) << screen.Status;
        EXPECT_TRUE(screen.Entries.empty());
        EXPECT_EQ(screen.Line, "");
        // A side that does not read closes the tool; ranges that read stay.
        EXPECT_EQ(calc.Limits().IsOpen(), c.BadSide == Side::Both) << c.Status;
    }
}

TEST(LimitsScreen, ListLineAndChoiceInTheCalculatorsSeparator) {
    Calculator calc(',');
    ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    // Widens two limits: the VCO maximum from 120 to 140 MHz and the bus minimum from 0,5 to 0,25
    // MHz. The blank fields are left to the family's own figures.
    const auto fields = Typed("", "140", "0,25");
    ApplyLimitsFields(calc, fields);
    auto screen = MakeLimitsScreen(calc, fields);
    EXPECT_EQ(screen.Status, "");
    EXPECT_EQ(screen.Heading, "K7RA, oscillator 12,0000 MHz");
    // Index 2 is the bus range. The placeholder keeps showing the family's 0,5 although 0,25 has
    // been typed over it.
    EXPECT_EQ(screen.Placeholders[2].Min, "0,5");
    EXPECT_EQ(screen.Line.rfind("Limits: ", 0), 0u);
    ASSERT_FALSE(screen.Entries.empty());
    // Buses, Breaches and Entries run in parallel and are read with one index below, so unequal
    // lengths must stop the test.
    ASSERT_EQ(screen.Buses.size(), screen.Entries.size());
    ASSERT_EQ(screen.Breaches.size(), screen.Entries.size());
    std::size_t breaking = 0;
    for (std::size_t i = 0; i < screen.Entries.size(); ++i) {
        // An entry is the bus clock alone when it keeps the family's limits, and has the broken
        // limits added after it when it does not.
        const auto expected = screen.Breaches[i].empty()
                                  ? screen.Buses[i]
                                  : screen.Buses[i] + "  breaks " + screen.Breaches[i];
        EXPECT_EQ(screen.Entries[i], expected);
        breaking += screen.Breaches[i].empty() ? 0 : 1;
    }
    // Without at least one breach the second form above would go unchecked. The wider limits are
    // there to let such entries in.
    EXPECT_GT(breaking, 0u);
    EXPECT_FALSE(screen.Choice.CanCopy);

    calc.Limits().ChooseBus(0);
    // Made anew because a screen holds what was true when it was built; the earlier one still
    // shows nothing chosen.
    screen = MakeLimitsScreen(calc, fields);
    EXPECT_EQ(screen.Chosen, 0u);
    EXPECT_TRUE(screen.Choice.CanCopy);
    EXPECT_NE(screen.Choice.Outputs[3].find(','), std::string::npos) << screen.Choice.Outputs[3];
    EXPECT_FALSE(screen.Choice.Breaks.empty());

    // Reads the fields back from the calculator, so that a face can fill its boxes again. The
    // texts return as typed, with the comma kept.
    const auto again = LimitsFieldsOf(calc);
    EXPECT_EQ(again.Max[0], "140");
    EXPECT_EQ(again.Min[2], "0,25");
}

} // namespace
} // namespace k7
