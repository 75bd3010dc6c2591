// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <string>
#include <utility>
#include <vector>

namespace k7::cli::test {
namespace {

// ---- buses ----------------------------------------------------------------

struct BusesCase {
    std::vector<std::string> args;
    std::size_t lines;                                              // header included
    std::vector<std::pair<std::size_t, std::string>> expectedLines; // line number from 1
    // The whole of stderr, compared exactly; an empty text means that no oscillator notice may
    // appear.
    std::string err;
};

class BusesTsv : public ::testing::TestWithParam<BusesCase> {};

// A notice on stderr does not fail the run, so status and stderr are checked apart. The line count
// is a fatal check because front() on an empty vector would be undefined.
TEST_P(BusesTsv, PrintsHeaderAndOneLinePerRow) {
    const auto& c = GetParam();
    auto args = c.args;
    args.insert(args.end(), {"--format", "tsv"});
    const auto r = K7pll(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines.front(), "bus\tsynr\trefdv\tpostdiv\tfbus");
    for (const auto& [number, text] : c.expectedLines) {
        EXPECT_EQ(lines.at(number - 1), text) << "line " << number;
    }
}

// Each row follows from its settings. SYNR 3 and REFDV 0 at 4 MHz give a VCO of 2 x 4 x (3 + 1) /
// (0 + 1) = 32 MHz, and POSTDIV 16 a bus of 32 / (4 x 16) = 0.5 MHz. POSTDIV 0 halves the VCO
// instead: 24/1/0 gives 100 / 2 = 50 MHz. The bus text is not always the nearest rounding of fbus:
// 0.545454562 reads 0.54546 and 0.568965495 reads 0.56896, so a new expected text cannot be had by
// rounding.
INSTANTIATE_TEST_SUITE_P(
    Cli, BusesTsv,
    ::testing::Values(
        BusesCase{{"buses", "--family", "K7RA", "--osc", "4"},
                  1258,
                  {{2, "0.50000\t3\t0\t16\t0.5"},
                   {28, "0.53333\t19\t2\t25\t0.533333302"},
                   {29, "0.53333\t3\t0\t15\t0.533333361"},
                   {40, "0.54546\t5\t0\t22\t0.545454562"},
                   {63, "0.56896\t32\t3\t29\t0.568965495"},
                   {1258, "50.00000\t24\t1\t0\t50"}},
                  ""},
        BusesCase{{"buses", "--family", "k7rc", "--osc", "12"},
                  2945,
                  {{32, "0.51563\t10\t7\t16\t0.515625"}},
                  ""},
        BusesCase{{"buses", "--family", "K7RA", "--osc", "2"},
                  879,
                  {{2, "0.50000\t7\t0\t16\t0.5"}, {879, "50.00000\t24\t0\t0\t50"}},
                  kNotice2},
        // The K7M internal reference: notice 1 alone, REFDV always 0.
        BusesCase{{"buses", "--family", "K7M", "--osc", "1"},
                  450,
                  {{2, "0.50000\t15\t0\t31\t0.5"},
                   {3, "0.51613\t15\t0\t30\t0.516129017"},
                   {450, "32.00000\t31\t0\t0\t32"}},
                  kNotice1},
        BusesCase{{"buses", "--family", "K7MV", "--osc", "8"},
                  1089,
                  {{4, "0.53125\t16\t7\t31\t0.53125"}, {1089, "32.00000\t3\t0\t0\t32"}},
                  ""},
        // A frequency outside the family's list range is still searched.
        BusesCase{
            {"buses", "--family", "K7RA", "--osc", "1"}, 1, {}, std::string(kNotice1) + kNotice2},
        // Every setting in final order: equal bus clocks by SYNR, then REFDV.
        BusesCase{{"buses", "--family", "K7RA", "--osc", "4", "--all-settings"},
                  3307,
                  {{2, "0.50000\t3\t0\t16\t0.5"}, {3, "0.50000\t4\t0\t20\t0.5"}},
                  ""},
        BusesCase{{"buses", "--family", "K7M", "--osc", "8", "--all-settings"}, 2561, {}, ""}));

// Under limits of the user's, every row names the family limits it breaks,
// and the column stands even when no row is left.
TEST(CliBuses, ChangedLimitsGiveABreachesColumn) {
    // One set of options added to a 12 MHz K7RA run. In the first, SYNR 10 and REFDV 1 give a VCO
    // of 24 x 11 / 2 = 132 MHz and a bus of 66 MHz: under the 140 and 70 asked for, yet past the
    // family's own limits, so the row names them.
    struct Case {
        std::vector<std::string> args;
        std::size_t lines;
        std::size_t line; // a line to check, 0 for none
        const char* text;
        bool filtered = false; // a filter's rows carry their positions first
    };
    const std::string header = "bus\tsynr\trefdv\tpostdiv\tfbus\tbreaches";
    for (const auto& c : {
             Case{{"--vco-range", ":140", "--bus-range", ":70"},
                  3581,
                  3566,
                  "66.00000\t10\t1\t0\t66\tvco,bus,vco-field"},
             // Narrowed: nothing broken, the cells empty.
             Case{{"--vco-range", "40:100"}, 2310, 2, "0.50000\t1\t0\t24\t0.5\t"},
             Case{{"--bus-range", "0:0"}, 1, 0, ""},
             Case{{"--vco-range", ":140", "--baud", "1000000000", "--baud-error", "0"},
                  1,
                  0,
                  "",
                  true},
         }) {
        std::vector<std::string> args{"buses", "--family", "K7RA", "--osc",
                                      "12",    "--format", "tsv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = K7pll(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = Lines(r.out);
        ASSERT_EQ(lines.size(), c.lines) << c.args.front();
        // The position column and the breaches column are independent: a filter that drops every
        // row still leaves both in the header.
        EXPECT_EQ(lines.front(), (c.filtered ? "index\t" : "") + header);
        // 0 has to be skipped: c.line - 1 would wrap round to the largest size_t and at() would
        // throw.
        if (c.line != 0) {
            // The narrowed case ends in a tab, which stands for its empty breaches cell; without
            // it the row would have one field fewer than the header.
            EXPECT_EQ(lines.at(c.line - 1), c.text);
        }
    }
    auto json = K7pll(
        {"buses", "--family", "K7RA", "--osc", "12", "--bus-range", "0:0", "--format", "json"});
    EXPECT_EQ(json.out, "[]\n");
    const auto text =
        Lines(K7pll({"buses", "--family", "K7RA", "--osc", "12", "--bus-range", "0:0"}).out);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(Words(text[1]).back(), "breaches");
}

TEST(CliBuses, TextHasAlignedColumnsAndBusListPositions) {
    const auto r = K7pll({"buses", "--family", "K7RA", "--osc", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1258u);
    // Words() throws the padding away, so alignment is checked here by length: the last column has
    // to be padded too, or a line with a short clock would come out shorter than the others.
    for (const auto& line : lines) {
        ASSERT_EQ(line.size(), lines.front().size()) << line;
    }
    using Row = std::vector<std::string>;
    EXPECT_EQ(Words(lines[0]), (Row{"#", "bus", "synr", "refdv", "postdiv", "fbus"}));
    // The two choices that read "0.53333" are told apart by their clocks.
    EXPECT_EQ(Words(lines[27]), (Row{"27", "0.53333", "19", "2", "25", "0.533333302"}));
    EXPECT_EQ(Words(lines[28]), (Row{"28", "0.53333", "3", "0", "15", "0.533333361"}));

    // With every setting, a setting shows the position of the choice it
    // belongs to: the number that registers --index takes.
    const auto all =
        Lines(K7pll({"buses", "--family", "K7RA", "--osc", "4", "--all-settings"}).out);
    ASSERT_EQ(all.size(), 3307u);
    // 3/0/16 and 4/0/20 both give 0.5 MHz (32 / 64 and 40 / 80), so the first two settings carry
    // position 1, and the last setting carries the last choice's 1257.
    EXPECT_EQ(Words(all[1]).front(), "1");
    EXPECT_EQ(Words(all[2]).front(), "1");
    EXPECT_EQ(Words(all.back()).front(), "1257");
}

// Walks both outputs in step, so it also shows that they list the same choices in the same order.
// Only the tsv has a header, hence the one extra line and the i + 1 below.
TEST(CliBuses, JsonCarriesTheTsvFieldsWithNumbersAsNumbers) {
    const std::vector<std::string> args{"buses", "--family", "K7RA", "--osc", "50"};
    auto tsvArgs = args;
    tsvArgs.insert(tsvArgs.end(), {"--format", "tsv"});
    auto jsonArgs = args;
    jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
    const auto tsv = Lines(K7pll(tsvArgs).out);
    const auto json = nlohmann::json::parse(K7pll(jsonArgs).out);

    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 11607u);
    ASSERT_EQ(tsv.size(), json.size() + 1);
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto& row = json[i];
        ASSERT_EQ(row.size(), 5u);
        ASSERT_TRUE(row.at("bus").is_string());
        ASSERT_TRUE(row.at("synr").is_number_integer());
        ASSERT_TRUE(row.at("refdv").is_number_integer());
        ASSERT_TRUE(row.at("postdiv").is_number_integer());
        ASSERT_TRUE(row.at("fbus").is_number_float());
        // Both formats give the same single-precision clock and the same texts.
        const auto& line = tsv[i + 1];
        const auto fbusText = line.substr(line.rfind('\t') + 1);
        // Compared as floats because the two formats may write different digits for one clock;
        // parsed as doubles those could differ though both name the same float.
        ASSERT_EQ(static_cast<float>(row["fbus"].get<double>()),
                  std::strtof(fbusText.c_str(), nullptr))
            << line;
        // The closing tab is part of the prefix, so a POSTDIV of 2 cannot pass for 25; fbus, the
        // one column left out, was compared above.
        const std::string rebuilt = row["bus"].get<std::string>() + "\t" +
                                    std::to_string(row["synr"].get<int>()) + "\t" +
                                    std::to_string(row["refdv"].get<int>()) + "\t" +
                                    std::to_string(row["postdiv"].get<int>()) + "\t";
        ASSERT_EQ(line.substr(0, rebuilt.size()), rebuilt);
    }
}

// A std::ostringstream takes the global locale when it is made, so the streams inside K7pll()
// carry the comma and the grouping; the numbers have to come out without them.
TEST(CliBuses, OutputDoesNotFollowTheGlobalLocale) {
    struct CommaGrouping : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        // One char of value 3: digits are grouped by threes, so 2944 would be written 2.944.
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale owns the new facet and deletes it with its last user, so nothing here has to.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaGrouping));
    const auto tsv = K7pll({"buses", "--family", "K7RA", "--osc", "12", "--format", "tsv"});
    const auto text = K7pll({"buses", "--family", "K7RA", "--osc", "12"});
    const auto json = K7pll({"buses", "--family", "K7RA", "--osc", "12", "--format", "json"});
    // Restored before the checks, so that a failing or throwing one cannot leave later tests of
    // this process with the comma locale.
    std::locale::global(previous);

    EXPECT_EQ(Lines(tsv.out).at(31), "0.51563\t10\t7\t16\t0.515625");
    EXPECT_EQ(Words(Lines(text.out).at(2944)).at(1), "50.00000");
    EXPECT_NE(json.out.find("\"fbus\": 0.515625"), std::string::npos);
}

// ---- registers ------------------------------------------------------------

const std::string kWarning22 =
    "Warning:\\nCannot calculate proper FDIV value to fit into the allowed flash clock range for "
    "the selected Fosc\\nSpecified: (0.8 - 1.05)MHz\\nCalculated: 0.73MHz";
// One line long, so it needs none of the backslash escapes that keep the warning above within a
// single tsv row.
const std::string kNvmNote = "NOTE: NVM Erase/Write operations not possible for fbus < 1Mhz";

struct RegistersCase {
    // The order is fixed: --family and its value, --osc and its value, then the selector. The test
    // keeps the first four to rebuild the command and reads the selector at 4 and its value at 5.
    std::vector<std::string> args;
    // Starts at the bus column; the test cuts the index off before comparing.
    std::string line; // the tsv row
};

class RegistersTsv : public ::testing::TestWithParam<RegistersCase> {};

// Runs each case twice: once with its own selector, then with --index and the position that the
// first run printed. Both must print the same row, so a printed position works as input.
TEST_P(RegistersTsv, GivesTheKeptSettingOfTheSelectedChoice) {
    auto args = GetParam().args;
    args.insert(args.begin(), "registers");
    args.insert(args.end(), {"--format", "tsv"});
    const auto r = K7pll(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], "index\tbus\tsyn\tref\tpost\tfvco\tfref\tlock\tfdiv\tcolour\tnotice");
    const auto tab = lines[1].find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(lines[1].substr(tab + 1), GetParam().line);
    // The index is the position that --index takes back to the same choice.
    auto byIndex = GetParam().args;
    // Drops the selector, since registers takes exactly one of --bus, --index and --all.
    byIndex.resize(4);
    byIndex.insert(byIndex.begin(), "registers");
    byIndex.insert(byIndex.end(), {"--index", lines[1].substr(0, tab), "--format", "tsv"});
    EXPECT_EQ(Lines(K7pll(byIndex).out).at(1), lines[1]);
    // The choice printed must be the one asked for, not merely one whose position leads back to
    // itself.
    if (GetParam().args.at(4) == "--index") {
        EXPECT_EQ(lines[1].substr(0, tab), GetParam().args.at(5));
    }
}

// SYN and REF carry SYNR and REFDV in the low bits and a range in the top two: SYNR 19 at a VCO of
// 53.33 MHz is 0x40 + 0x13 = 0x53, while SYNR 3 at 32 MHz is 0x03. The lock column fits 150 + 256
// / fref in these rows: a reference of 4 MHz gives 214.00, one of 12 MHz 171.33. Below a 1 MHz bus
// FDIV is N/A and the colour unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cli, RegistersTsv,
    ::testing::Values(
        RegistersCase{{"--family", "K7RA", "--osc", "2.2", "--bus", "22"},
                      "22.00000\t0x09\t0x40\t0x00\t44.00\t2.20\t266.36\t0x02\tred\t" + kWarning22},
        RegistersCase{{"--family", "K7RA", "--osc", "4", "--bus", "0.8"},
                      "0.80000\t0x03\t0x40\t0x0A\t32.00\t4.00\t214.00\tN/A\tunchanged\t" +
                          kNvmNote},
        RegistersCase{{"--family", "K7M", "--osc", "8", "--bus", "32"},
                      "32.00000\t0x43\t0x80\t0x00\t64.00\t8.00\t182.00\t0x1F\twhite\t"},
        RegistersCase{{"--family", "K7RA", "--osc", "12", "--bus", "48"},
                      "48.00000\t0xC3\t0x80\t0x00\t96.00\t12.00\t171.33\t0x0B\twhite\t"},
        RegistersCase{{"--family", "K7RA", "--osc", "16", "--bus", "32"},
                      "32.00000\t0x41\t0xC0\t0x00\t64.00\t16.00\t166.00\t0x0F\twhite\t"},
        // 48 MHz from 4 MHz is kept as SYNR 11, REFDV 0 (the smallest SYNR):
        // VCO 96 takes 0xC0, a 4 MHz reference 0x40.
        RegistersCase{{"--family", "K7RA", "--osc", "4", "--bus", "48"},
                      "48.00000\t0xCB\t0x40\t0x00\t96.00\t4.00\t214.00\t0x03\twhite\t"},
        // Internal reference: SYNR 31, a 1 MHz reference, FDIV from the bus clock.
        RegistersCase{{"--family", "K7M", "--osc", "1", "--bus", "32"},
                      "32.00000\t0x5F\t0x00\t0x00\t64.00\t1.00\t406.00\t0x1F\twhite\t"},
        // Positions 27 and 28 both read 0.53333: 19/2/25 and 3/0/15.
        RegistersCase{{"--family", "K7RA", "--osc", "4", "--index", "27"},
                      "0.53333\t0x53\t0x02\t0x19\t53.33\t1.33\t342.00\tN/A\tunchanged\t" +
                          kNvmNote},
        RegistersCase{{"--family", "K7RA", "--osc", "4", "--index", "28"},
                      "0.53333\t0x03\t0x40\t0x0F\t32.00\t4.00\t214.00\tN/A\tunchanged\t" +
                          kNvmNote},
        // --bus picks by the single-precision clock before the text.
        RegistersCase{{"--family", "K7RA", "--osc", "4", "--bus", "0.5333333"},
                      "0.53333\t0x53\t0x02\t0x19\t53.33\t1.33\t342.00\tN/A\tunchanged\t" +
                          kNvmNote},
        RegistersCase{{"--family", "K7RA", "--osc", "4", "--bus", "0.53333336"},
                      "0.53333\t0x03\t0x40\t0x0F\t32.00\t4.00\t214.00\tN/A\tunchanged\t" +
                          kNvmNote},
        // No clock is the float of 0.54546; the one text "0.54546" decides.
        RegistersCase{{"--family", "K7RA", "--osc", "4", "--bus", "0.54546"},
                      "0.54546\t0x05\t0x40\t0x16\t48.00\t4.00\t214.00\tN/A\tunchanged\t" +
                          kNvmNote}));

// The text header has no notice column: the notice is split at its line breaks and printed below
// the row, four lines here, which with header and row makes six.
TEST(CliRegisters, TextShowsTheNoticeUnderItsRow) {
    const auto r = K7pll({"registers", "--family", "K7RA", "--osc", "2.2", "--bus", "22"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, kNotice2);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0].size(), lines[1].size());
    using Row = std::vector<std::string>;
    EXPECT_EQ(Words(lines[0]),
              (Row{"#", "bus", "syn", "ref", "post", "fvco", "fref", "lock", "fdiv", "colour"}));
    const auto row = Words(lines[1]);
    ASSERT_EQ(row.size(), 10u) << lines[1];
    EXPECT_EQ(Row(row.begin() + 1, row.end()),
              (Row{"22.00000", "0x09", "0x40", "0x00", "44.00", "2.20", "266.36", "0x02", "red"}));
    EXPECT_EQ(lines[2], "    Warning:");
    EXPECT_EQ(lines[5], "    Calculated: 0.73MHz");
}

// Both commands walk the same list, so row i of registers --all is matched against row i of buses.
TEST(CliRegisters, AllGivesEveryChoiceWithItsOwnNotice) {
    const auto r =
        K7pll({"registers", "--family", "K7RA", "--osc", "2.2", "--all", "--format", "tsv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    const auto buses =
        Lines(K7pll({"buses", "--family", "K7RA", "--osc", "2.2", "--format", "tsv"}).out);
    ASSERT_EQ(lines.size(), buses.size());
    ASSERT_GT(lines.size(), 2u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto bus = buses[i].substr(0, buses[i].find('\t'));
        const auto start = std::to_string(i) + "\t" + bus + "\t";
        ASSERT_EQ(lines[i].substr(0, start.size()), start);
        // Below 1 MHz the NVM note, from 1 MHz on the oscillator's FDIV warning.
        const bool below1 = std::strtof(bus.c_str(), nullptr) < 1.0f;
        // From 1 MHz on the tail is the same for each row, as FDIV comes from the oscillator here.
        // Dividing by FDIV + 1 gives 2.2 / 3 = 0.73 MHz, under the specified 0.8, while 2.2 / 2 =
        // 1.1 would be over 1.05: no divider fits, hence the warning.
        const auto tail = below1 ? "\tN/A\tunchanged\t" + kNvmNote : "\t0x02\tred\t" + kWarning22;
        ASSERT_EQ(lines[i].substr(lines[i].size() - tail.size()), tail) << lines[i];
    }
}

TEST(CliRegisters, JsonCarriesTheTextsAsStrings) {
    const auto r =
        K7pll({"registers", "--family", "K7RA", "--osc", "2.2", "--bus", "22", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 1u);
    // Each inner list is a string and a value, which the library turns into an object, so key
    // order does not matter but an extra key fails. Only index is a number. The notice has real
    // line breaks here, where the tsv writes a backslash and an n.
    const nlohmann::json expected = {
        {"index", 785},
        {"bus", "22.00000"},
        {"syn", "0x09"},
        {"ref", "0x40"},
        {"post", "0x00"},
        {"fvco", "44.00"},
        {"fref", "2.20"},
        {"lock", "266.36"},
        {"fdiv", "0x02"},
        {"colour", "red"},
        {"notice",
         "Warning:\nCannot calculate proper FDIV value to fit into the allowed flash clock "
         "range for the selected Fosc\nSpecified: (0.8 - 1.05)MHz\nCalculated: 0.73MHz"}};
    EXPECT_EQ(json[0], expected);
}

// ---- selection errors -----------------------------------------------------

struct SelectionError {
    std::vector<std::string> args;
    // Each part must occur somewhere in the line; the wording around it is free to change.
    std::vector<std::string> named; // what the one error line must mention
};

class RegistersSelectionError : public ::testing::TestWithParam<SelectionError> {};

// Stdout stays empty and stderr holds the error alone, even at 1 MHz, where a buses run on K7RA
// prints its notices.
TEST_P(RegistersSelectionError, ExitsTwoNamingTheNearestChoices) {
    auto args = GetParam().args;
    args.insert(args.begin(), "registers");
    const auto r = K7pll(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    const auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    for (const auto& part : GetParam().named) {
        EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0] << "\nlacks " << part;
    }
}

// A value between two choices names both neighbours: 0.5005 lies between 0.50000 and 0.50575. Past
// either end only one neighbour exists, #1 for 0.1 and #1257 for 51. Positions run from 1 to 1257,
// so 0 and 1258 are the first values outside. The 1 MHz list of K7RA is empty, so there even
// position 1 is an error.
INSTANTIATE_TEST_SUITE_P(
    Cli, RegistersSelectionError,
    ::testing::Values(
        // The float of 0.53333 is neither clock; its text is both.
        SelectionError{{"--family", "K7RA", "--osc", "4", "--bus", "0.53333"},
                       {"#27 0.53333 (0.533333302", "#28 0.53333 (0.533333361"}},
        SelectionError{{"--family", "K7RA", "--osc", "4", "--bus", "0.5005"},
                       {"#1 0.50000", "#2 0.50575"}},
        SelectionError{{"--family", "K7RA", "--osc", "4", "--bus", "0.1"}, {"#1 0.50000"}},
        SelectionError{{"--family", "K7RA", "--osc", "4", "--bus", "51"}, {"#1257 50.00000"}},
        SelectionError{{"--family", "K7RA", "--osc", "4", "--bus", "fast"}, {"fast"}},
        SelectionError{{"--family", "K7RA", "--osc", "1", "--bus", "1"}, {"no bus choices"}},
        SelectionError{{"--family", "K7RA", "--osc", "4", "--index", "0"}, {"1 to 1257"}},
        SelectionError{{"--family", "K7RA", "--osc", "4", "--index", "1258"}, {"1 to 1257"}},
        SelectionError{{"--family", "K7RA", "--osc", "4", "--index", "-1"}, {"'-1' has a sign"}},
        SelectionError{{"--family", "K7RA", "--osc", "4", "--index", "second"}, {"--index"}},
        SelectionError{{"--family", "K7RA", "--osc", "1", "--index", "1"}, {"empty"}},
        SelectionError{{"--family", "K7RA", "--osc", "4"}, {"--bus", "--index", "--all"}},
        SelectionError{{"--family", "K7RA", "--osc", "4", "--all", "--index", "2"},
                       {"exactly one"}}));

} // namespace
} // namespace k7::cli::test
