// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace k7::cli::test {
namespace {

// Fields of an alternatives row.
enum Col { kBus, kSynr, kRefdv, kPostdiv, kSyn, kRef, kPost, kFvco, kFref, kLock, kMark = 14 };

// The order here has to match the indexes in Col: bus to lock are 0 to 9, and mark is the
// fifteenth column, index 14. The tests below pick fields by index, so a column moved or inserted
// here must move there too.
constexpr const char* kHeader = "bus\tsynr\trefdv\tpostdiv\tsyn\tref\tpost\tfvco\tfref\tlock\t"
                                "vco_range\tref_range\tvco_margin\tref_margin\tmark";

// The subcommand goes in front and the format at the end, so callers pass only the options that
// choose the clock and its order. The vector is taken by value, which leaves the caller's list
// unchanged for its next run.
Outcome Alternatives(std::vector<std::string> args) {
    args.insert(args.begin(), "alternatives");
    args.insert(args.end(), {"--format", "tsv"});
    return K7pll(args);
}

struct AlternativesCase {
    std::vector<std::string> args;
    // Compared as whole text, so a row without a mark still ends in the tab before its empty last
    // field.
    std::vector<std::string> rows; // tsv lines after the header
};

class CliAlternatives : public ::testing::TestWithParam<AlternativesCase> {};

// The exit status is asserted first, so that a refused command shows its error text instead of a
// long list of differing rows.
TEST_P(CliAlternatives, ListsEverySettingOfTheClockWithItsMargins) {
    const auto r = Alternatives(GetParam().args);
    ASSERT_EQ(r.status, 0) << r.err;
    auto expected = GetParam().rows;
    expected.insert(expected.begin(), kHeader);
    // Comparing the full list also fixes the row order and the row count, which a search for
    // single rows would not.
    EXPECT_EQ(Lines(r.out), expected);
}

// Margins: distance to the nearer limit as a share of the value. A VCO of 96
// lies 24 below the K7RA maximum of 120: 25 %; a reference of 4 lies 3 above
// the minimum of 1: 75 %; 4/3 MHz lies 1/3 above it: 25 %.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliAlternatives,
    ::testing::Values(
        AlternativesCase{
            {"--family", "K7RA", "--osc", "4", "--bus", "48"},
            {"48.00000\t11\t0\t0\t0xCB\t0x40\t0x00\t96.00\t4.00\t214.00\t0xC0\t0x40\t25.00\t75.00\tkept",
             "48.00000\t23\t1\t0\t0xD7\t0x01\t0x00\t96.00\t2.00\t278.00\t0xC0\t0x00\t25.00\t50.00\t",
             "48.00000\t35\t2\t0\t0xE3\t0x02\t0x00\t96.00\t1.33\t342.00\t0xC0\t0x00\t25.00\t25.00\t",
             "48.00000\t47\t3\t0\t0xEF\t0x03\t0x00\t96.00\t1.00\t406.00\t0xC0\t0x00\t25.00\t0.00\t"}},
        // The window keeps a VCO at its maximum; the low-VCO setting has 46.67 %.
        AlternativesCase{
            {"--family", "K7RA", "--osc", "12", "--index", "2868", "--prefer", "low-vco"},
            {"30.00000\t4\t1\t0\t0x44\t0x41\t0x00\t60.00\t6.00\t192.67\t0x40\t0x40\t46.67\t83.33\tbest",
             "30.00000\t9\t3\t0\t0x49\t0x43\t0x00\t60.00\t3.00\t235.33\t0x40\t0x40\t46.67\t66.67\t",
             "30.00000\t14\t5\t0\t0x4E\t0x05\t0x00\t60.00\t2.00\t278.00\t0x40\t0x00\t46.67\t50.00\t",
             "30.00000\t19\t7\t0\t0x53\t0x07\t0x00\t60.00\t1.50\t320.67\t0x40\t0x00\t46.67\t33.33\t",
             "30.00000\t24\t9\t0\t0x58\t0x09\t0x00\t60.00\t1.20\t363.33\t0x40\t0x00\t46.67\t16.67\t",
             "30.00000\t29\t11\t0\t0x5D\t0x0B\t0x00\t60.00\t1.00\t406.00\t0x40\t0x00\t46.67\t0.00\t",
             "30.00000\t4\t0\t1\t0xC4\t0x80\t0x01\t120.00\t12.00\t171.33\t0xC0\t0x80\t0.00\t91.67\tkept",
             "30.00000\t9\t1\t1\t0xC9\t0x41\t0x01\t120.00\t6.00\t192.67\t0xC0\t0x40\t0.00\t83.33\t",
             "30.00000\t14\t2\t1\t0xCE\t0x42\t0x01\t120.00\t4.00\t214.00\t0xC0\t0x40\t0.00\t75.00\t",
             "30.00000\t19\t3\t1\t0xD3\t0x43\t0x01\t120.00\t3.00\t235.33\t0xC0\t0x40\t0.00\t66.67\t",
             "30.00000\t24\t4\t1\t0xD8\t0x44\t0x01\t120.00\t2.40\t256.67\t0xC0\t0x40\t0.00\t58.33\t",
             "30.00000\t29\t5\t1\t0xDD\t0x05\t0x01\t120.00\t2.00\t278.00\t0xC0\t0x00\t0.00\t50.00\t",
             "30.00000\t34\t6\t1\t0xE2\t0x06\t0x01\t120.00\t1.71\t299.33\t0xC0\t0x00\t0.00\t41.67\t",
             "30.00000\t39\t7\t1\t0xE7\t0x07\t0x01\t120.00\t1.50\t320.67\t0xC0\t0x00\t0.00\t33.33\t",
             "30.00000\t44\t8\t1\t0xEC\t0x08\t0x01\t120.00\t1.33\t342.00\t0xC0\t0x00\t0.00\t25.00\t",
             "30.00000\t49\t9\t1\t0xF1\t0x09\t0x01\t120.00\t1.20\t363.33\t0xC0\t0x00\t0.00\t16.67\t",
             "30.00000\t54\t10\t1\t0xF6\t0x0A\t0x01\t120.00\t1.09\t384.67\t0xC0\t0x00\t0.00\t8.33\t",
             "30.00000\t59\t11\t1\t0xFB\t0x0B\t0x01\t120.00\t1.00\t406.00\t0xC0\t0x00\t0.00\t0.00\t"}},
        // The highest reference is the kept one already.
        AlternativesCase{
            {"--family", "K7RA", "--osc", "4", "--bus", "48", "--prefer", "high-ref"},
            {"48.00000\t11\t0\t0\t0xCB\t0x40\t0x00\t96.00\t4.00\t214.00\t0xC0\t0x40\t25.00\t75.00\tkept best",
             "48.00000\t23\t1\t0\t0xD7\t0x01\t0x00\t96.00\t2.00\t278.00\t0xC0\t0x00\t25.00\t50.00\t",
             "48.00000\t35\t2\t0\t0xE3\t0x02\t0x00\t96.00\t1.33\t342.00\t0xC0\t0x00\t25.00\t25.00\t",
             "48.00000\t47\t3\t0\t0xEF\t0x03\t0x00\t96.00\t1.00\t406.00\t0xC0\t0x00\t25.00\t0.00\t"}},
        // The internal reference: no reference limit applies.
        AlternativesCase{
            {"--family", "K7M", "--osc", "1", "--bus", "32"},
            {"32.00000\t31\t0\t0\t0x5F\t0x00\t0x00\t64.00\t1.00\t406.00\t0x40\t0x00\t0.00\tn/a\tkept"}}));

// Over a clock with 32 settings and ties in every criterion: the rows are the
// window's, reordered by the criterion with ties in the window's order.
TEST(CliAlternativesPrefer, OrdersByTheCriterionKeepingTheWindowOrderInTies) {
    const std::vector<std::string> args{"--family", "K7RA", "--osc", "4", "--bus", "0.5"};
    // The order without --prefer is the baseline: a row's index in this list is its rank when a
    // criterion ties.
    const auto window = TsvRows(Alternatives(args).out);
    ASSERT_EQ(window.size(), 32u);
    // Ties one value of --prefer to the column it sorts by and the direction in which that column
    // must run.
    struct Criterion {
        const char* name;
        Col column;
        bool ascending;
    };
    for (const auto& c : {Criterion{"low-vco", kFvco, true}, Criterion{"high-vco", kFvco, false},
                          Criterion{"high-ref", kFref, false}}) {
        // A fresh copy for each criterion, so that a run carries a single --prefer.
        auto preferArgs = args;
        preferArgs.insert(preferArgs.end(), {"--prefer", c.name});
        const auto rows = TsvRows(Alternatives(preferArgs).out);
        ASSERT_EQ(rows.size(), window.size()) << c.name;
        // Window index of the row just before; the starting zero is not used, since the first row
        // has nothing to compare with.
        std::size_t previous = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Where the row stood in the window's order.
            std::size_t at = 0;
            // The last field, the mark, is left out of the match because --prefer changes it. The
            // comparison takes its length from the window's row, so the other row must have at
            // least as many fields before the mark.
            while (at < window.size() &&
                   !std::equal(window[at].begin(), window[at].end() - 1, rows[r].begin())) {
                ++at;
            }
            // A search that runs off the end means a row the window does not have. With the equal
            // row counts and the strict order checks below, this shows that the output is a
            // permutation of the window's rows, none dropped or repeated.
            ASSERT_LT(at, window.size()) << c.name << " row " << r;
            // The window's first row stays "kept" wherever it lands, and the first row printed is
            // "best". With at 0 and r 0 the text is "kept best"; with at 5 and r 0 it is "best";
            // with at 0 and r 3 it is "kept"; other rows have an empty mark.
            EXPECT_EQ(rows[r][kMark], std::string(at == 0 ? "kept" : "") +
                                          (r == 0 ? (at == 0 ? " best" : "best") : ""))
                << c.name << " row " << r;
            if (r > 0) {
                // Every value here is a whole or exact-in-text number.
                const double before = std::strtod(rows[r - 1][c.column].c_str(), nullptr);
                const double now = std::strtod(rows[r][c.column].c_str(), nullptr);
                if (before == now) {
                    // In a tie the window index must rise strictly. The same row printed twice in
                    // succession would give equal indexes and fail here.
                    EXPECT_GT(at, previous) << c.name << " row " << r;
                } else {
                    // The values differ at this point, so "not greater" means "smaller". For
                    // high-ref, 4.00 followed by 2.00 makes now > before false, which equals its
                    // ascending of false.
                    EXPECT_EQ(now > before, c.ascending) << c.name << " row " << r;
                }
            }
            previous = at;
        }
    }
}

// The tool and the window agree: a clock's alternatives are the settings that
// buses --all-settings lists at its position, and the kept one is what
// registers shows.
TEST(CliAlternativesAgree, WithBusesAndRegisters) {
    const auto settings = TsvRows(
        K7pll({"buses", "--family", "K7RA", "--osc", "4", "--all-settings", "--format", "tsv"})
            .out);
    // The same listing in its default format, read because its lines begin with the position,
    // which is used below to pick out the settings of one clock.
    const auto positions =
        Lines(K7pll({"buses", "--family", "K7RA", "--osc", "4", "--all-settings"}).out);
    // The extra line is the header, so settings[i] belongs to positions[i + 1]. If the two
    // listings differed in length, that pairing would be wrong throughout.
    ASSERT_EQ(positions.size(), settings.size() + 1);
    // 1 and 1257 are the ends of the range for this family and oscillator; the error cases below
    // have 1258 refused.
    for (const int position : {1, 27, 28, 40, 1254, 1257}) {
        const auto p = std::to_string(position);
        std::vector<std::vector<std::string>> expected;
        for (std::size_t i = 0; i < settings.size(); ++i) {
            if (Words(positions[i + 1]).front() == p) {
                // Bus, synr, refdv and postdiv lead the rows of both commands. They are collected
                // in listing order, so the comparison below checks the order of the alternatives
                // as well as their values.
                expected.push_back(
                    {settings[i][0], settings[i][1], settings[i][2], settings[i][3]});
            }
        }
        const auto rows =
            TsvRows(Alternatives({"--family", "K7RA", "--osc", "4", "--index", p}).out);
        // Has to stop the test on a mismatch, because the loop below indexes expected by the row
        // number of the other list.
        ASSERT_EQ(rows.size(), expected.size()) << p;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(std::vector<std::string>(rows[i].begin(), rows[i].begin() + 4), expected[i])
                << p;
        }
        const auto reg = Fields(Lines(K7pll({"registers", "--family", "K7RA", "--osc", "4",
                                             "--index", p, "--format", "tsv"})
                                          .out)
                                    .at(1));
        // Without --prefer the kept setting is the first row, which is why row 0 is the one held
        // against registers.
        EXPECT_EQ(rows[0][kMark], "kept");
        // Six fields, syn to lock, are compared as printed: indexes 4 to 9 here against 2 to 7 in
        // the registers row. The end iterators are exclusive, hence kLock + 1 and 8.
        EXPECT_EQ(std::vector<std::string>(rows[0].begin() + kSyn, rows[0].begin() + kLock + 1),
                  std::vector<std::string>(reg.begin() + 2, reg.begin() + 8))
            << p;
    }
}

TEST(CliAlternativesJson, MarginsAreNumbersAndNullWhereNoLimitApplies) {
    const auto r =
        K7pll({"alternatives", "--family", "K7M", "--osc", "1", "--bus", "32", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_TRUE(json[0].at("vco_margin").is_number());
    // The VCO of 64 lies exactly on its limit, so the margin is a true zero. It must stay distinct
    // from the null of the reference, which has no limit and shows as n/a in the tsv output.
    EXPECT_EQ(json[0].at("vco_margin").get<double>(), 0.0);
    EXPECT_TRUE(json[0].at("ref_margin").is_null());

    const auto ra = nlohmann::json::parse(
        K7pll({"alternatives", "--family", "K7RA", "--osc", "4", "--bus", "48", "--format", "json"})
            .out);
    ASSERT_EQ(ra.size(), 4u);
    // Unrounded: the reference is 4/3 in single precision, a hair above it.
    EXPECT_NEAR(ra[2].at("ref_margin").get<double>(), 25.0, 1e-4);
    // Guards against a margin rounded for display before it reaches the JSON. In single precision
    // 4/3 is about 1.33333337, which gives about 25.000002 %, where the tsv row shows 25.00.
    EXPECT_NE(ra[2].at("ref_margin").get<double>(), 25.0);
    // Reading it as an int also checks the type: the JSON library throws if the field is a string.
    EXPECT_EQ(ra[0].at("synr").get<int>(), 11);
    EXPECT_EQ(ra[0].at("mark"), "kept");
}

// A suite of its own, since a parameterized suite takes one parameter type and these cases carry
// an error text in place of rows.
class CliAlternativesError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CliAlternativesError, ExitsTwoWithOneLine) {
    ExpectOneLineError("alternatives", GetParam());
}

// Each case pairs the options with a piece of the expected message. Giving neither --bus nor
// --index is refused like giving both. A bus of 0.5005 is not taken for 0.5: the message offers
// position 1 instead. 0.53333 is refused as ambiguous, not settled by picking one clock.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliAlternativesError,
    ::testing::Values(
        ErrorCase{{"--family", "K7RA", "--osc", "4"}, "exactly one of --bus and --index"},
        ErrorCase{{"--family", "K7RA", "--osc", "4", "--bus", "48", "--index", "3"}, "exactly one"},
        ErrorCase{{"--family", "K7RA", "--osc", "4", "--bus", "0.5005"}, "nearest: #1 0.50000"},
        ErrorCase{{"--family", "K7RA", "--osc", "4", "--bus", "0.53333"}, "ambiguous"},
        ErrorCase{{"--family", "K7RA", "--osc", "4", "--index", "1258"}, "1 to 1257"},
        ErrorCase{{"--family", "K7RA", "--osc", "1", "--index", "1"}, "empty"},
        ErrorCase{{"--family", "K7RA", "--osc", "4", "--bus", "48", "--prefer", "fast"},
                  "--prefer"}));

} // namespace
} // namespace k7::cli::test
