// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include "k7/core/convert.h"
#include "k7/core/oscillators.h"
#include "k7/core/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace k7::cli::test {
namespace {

// Fields of a target row.
enum Col { kOsc, kSource, kBus, kIndex, kSynr, kRefdv, kPostdiv, kFbus, kErrorHz, kErrorPpm };

// The first output line is compared with this text as a whole, so a renamed, added or moved column
// fails the tests. The order has to match Col, whose ten entries index the first ten columns; fvco
// and fref have no entry and are only covered by the tests that compare complete rows.
constexpr const char* kTargetHeader =
    "osc\tsource\tbus\tindex\tsynr\trefdv\tpostdiv\tfbus\terror_hz\terror_ppm\tfvco\tfref";

// Puts the subcommand in front of the options and the tsv format behind them, so a test gives only
// the options it is about.
Outcome Target(std::vector<std::string> args) {
    args.insert(args.begin(), "target");
    args.insert(args.end(), {"--format", "tsv"});
    return K7pll(args);
}

// strtod gives 0 for text it cannot read and nothing here reports that, so an unreadable error
// field would look like an exact hit.
double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The distinct frequencies of the K7RA table as the window lists them.
std::vector<std::pair<std::string, float>> StandardK7ra() {
    // The vector keeps the order of the table, which the ranking test needs; the set only
    // remembers which values have been seen.
    std::vector<std::pair<std::string, float>> list;
    std::set<float> seen;
    for (const auto& text :
         FillCrystalList(ProfileFor(kK7RA), false, CustomOscillatorTable{}, '.')) {
        // The value is read back from the listed text, not taken from the table, because the text
        // is what gets searched: a crystal listed as 24.5455 counts as 24.5455 even if the table
        // holds more digits.
        const float osc = *TextToSingle(text, '.');
        if (seen.insert(osc).second) {
            list.emplace_back(text, osc);
        }
    }
    return list;
}

// Checks the ranking against a list of exact hits worked out with SearchSolutions directly, so the
// tool's own sorting is not used to judge itself.
TEST(CliTarget, ExactHitsComeFirstInTableOrderThenGrowingErrors) {
    const auto r = Target({"--family", "K7RA", "--bus", "24", "--oscillators", "standard"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lines(r.out).front(), kTargetHeader);
    const auto rows = TsvRows(r.out);

    // The independent side: which crystals have a bus choice of exactly 24 MHz.
    std::vector<std::string> exact;
    // Walking the crystals in table order leaves the exact hits in that order too, which lets them
    // be compared with the rows position by position.
    const auto standard = StandardK7ra();
    for (const auto& [text, osc] : standard) {
        const auto found = SearchSolutions(ProfileFor(kK7RA), osc);
        for (const auto& c : found.BusChoices) {
            // 24 has an exact single-precision value, so == finds true hits only. A crystal is
            // pushed once for each matching choice; the comparison by position therefore relies on
            // a crystal offering 24 MHz no more than once.
            if (c.Fbus == 24.0f) {
                exact.push_back(text);
            }
        }
    }
    // With few or no exact hits the first branch of the loop below would check next to nothing and
    // still pass.
    ASSERT_GT(exact.size(), 10u);
    // Every listed frequency has settings for K7RA, and none is listed twice
    // (29.821 and 29.821009 share the text 29.8210).
    ASSERT_EQ(rows.size(), standard.size());
    // Pinned apart from the row count: a crystal lost both in the tool and in FillCrystalList
    // would leave the two sizes equal.
    ASSERT_EQ(standard.size(), 361u);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 12u) << i;
        EXPECT_EQ(row[kSource], "standard");
        if (i < exact.size()) {
            EXPECT_EQ(row[kOsc], exact[i]) << i;
            EXPECT_EQ(row[kFbus], "24") << row[kOsc];
            EXPECT_EQ(row[kBus], "24.00000") << row[kOsc];
            EXPECT_EQ(row[kErrorHz], "0.000") << row[kOsc];
            EXPECT_EQ(row[kErrorPpm], "0.000") << row[kOsc];
        } else {
            // The fbus column must tell even the nearest miss from a hit. 16.8 MHz ends one
            // single-precision step below 24, about 1.9 Hz, which the five decimals of the bus
            // column would still show as 24.00000.
            EXPECT_NE(row[kFbus], "24") << row[kOsc];
            // Errors carry a sign, so their sizes are compared, and equal ones may follow each
            // other. Index i - 1 exists because this branch starts only after the exact hits, of
            // which there are more than ten.
            EXPECT_GE(std::abs(Number(row[kErrorHz])), std::abs(Number(rows[i - 1][kErrorHz])))
                << row[kOsc];
        }
    }
}

// The row of every crystal against all of its bus choices: the nearest clock,
// the lower of two at the same distance, and the error it reports.
TEST(CliTarget, EachRowHoldsTheNearestChoiceOfItsCrystal) {
    for (const char* wanted : {"33.3", "0.7", "47.123"}) {
        const auto r = Target({"--family", "K7RA", "--bus", wanted, "--oscillators", "standard"});
        ASSERT_EQ(r.status, 0) << r.err;
        // The tool measures its error from the wanted clock in single precision, so the test has
        // to round as well: 33.3 becomes 33.29999924, and using 33.3 itself would move error_hz by
        // about 0.76, far beyond the 0.0005 allowed below.
        const float w = std::strtof(wanted, nullptr);
        std::map<std::string, std::vector<std::string>> byOsc;
        for (const auto& row : TsvRows(r.out)) {
            // Rows arrive in order of error, so they are filed by oscillator text to be found
            // again; at() below throws, and fails the test, if a crystal has no row.
            byOsc[row[kOsc]] = row;
        }
        for (const auto& [text, osc] : StandardK7ra()) {
            const auto choices = SearchSolutions(ProfileFor(kK7RA), osc).BusChoices;
            std::size_t best = 0;
            for (std::size_t i = 1; i < choices.size(); ++i) {
                // The strict comparison keeps the earlier choice on a tie, which is the lower
                // clock as long as the choices run upwards. The subtraction is done in double,
                // where it is exact for clocks of this size, so rounding cannot make or break a
                // tie.
                if (std::abs(double(choices[i].Fbus) - w) <
                    std::abs(double(choices[best].Fbus) - w)) {
                    best = i;
                }
            }
            const auto& row = byOsc.at(text);
            // The index column counts from 1, the vector from 0. This stops the test on a
            // mismatch, since the divider checks that follow would then only compare two different
            // choices.
            ASSERT_EQ(row[kIndex], std::to_string(best + 1)) << wanted << " from " << text;
            EXPECT_EQ(row[kSynr], std::to_string(choices[best].Synr));
            EXPECT_EQ(row[kRefdv], std::to_string(choices[best].Refdv));
            EXPECT_EQ(row[kPostdiv], std::to_string(choices[best].Postdiv));
            // Reading the text back must give the very same float, so the column has to carry
            // enough digits for a round trip.
            EXPECT_EQ(std::strtof(row[kFbus].c_str(), nullptr), choices[best].Fbus);
            const double error = double(choices[best].Fbus) - w;
            // Clocks are in MHz, so a factor of 1e6 gives Hz, and ppm is taken relative to the
            // wanted clock, not the one found: 48 for 48.5 is -500000 Hz and -0.5 / 48.5, or
            // -10309.278 ppm. The tolerance is half of the last printed decimal.
            EXPECT_NEAR(Number(row[kErrorHz]), error * 1e6, 0.0005) << text;
            EXPECT_NEAR(Number(row[kErrorPpm]), error / w * 1e6, 0.0005) << text;
        }
    }
}

// The wanted clock is the text handed to --bus; the row is the complete tsv line, tabs included.
struct BetweenCase {
    std::string wanted;
    std::string row;
};

class CliTargetBetween : public ::testing::TestWithParam<BetweenCase> {};

// 4 MHz gives 48 and then 49 MHz (positions 1254 and 1255): 48.5 lies
// exactly between them and takes the lower.
TEST_P(CliTargetBetween, TakesTheNearerOrTheLowerOfTwo) {
    const auto r = Target({"--family", "K7RA", "--bus", GetParam().wanted, "--oscillators", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[1], GetParam().row);
}

// The dividers can be followed by hand. Synr 11 and refdv 0 give 2 * 4 * 12 / 1 = 96 MHz, halved
// to a bus clock of 48; synr 48 and refdv 3 give 2 * 4 * 49 / 4 = 98, halved to 49. The cases
// beside the midpoint show that a small step either way decides the choice.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliTargetBetween,
    ::testing::Values(
        BetweenCase{"48.5",
                    "4\tlist\t48.00000\t1254\t11\t0\t0\t48\t-500000.000\t-10309.278\t96.00\t4.00"},
        // 48.6 is 48.599998474... in single precision.
        BetweenCase{"48.6",
                    "4\tlist\t49.00000\t1255\t48\t3\t0\t49\t400001.526\t8230.484\t98.00\t1.00"},
        BetweenCase{
            "48.4999",
            "4\tlist\t48.00000\t1254\t11\t0\t0\t48\t-499900.818\t-10307.254\t96.00\t4.00"}));

// Every narrowed result must be the beginning of the full one, byte for byte: tolerance and limit
// may cut rows off the end but not reorder or recompute them.
TEST(CliTarget, ToleranceAndLimitCutTheSameRanking) {
    const auto all = Target({"--family", "K7RA", "--bus", "24", "--oscillators", "standard"});
    ASSERT_EQ(all.status, 0);
    const auto lines = Lines(all.out);
    std::size_t exact = 0;
    while (exact + 1 < lines.size() && Fields(lines[exact + 1])[kErrorHz] == "0.000") {
        ++exact;
    }
    // After the exact hits: 16.8 MHz at -0.0795 ppm, then three at -0.954 ppm.
    struct Case {
        std::vector<std::string> extra;
        std::size_t rows;
    };
    // The tolerances lie just on either side of 0.0795 ppm: 0.079 leaves 16.8 MHz out, 0.08 lets
    // it in. Tolerance 0 still admits exact hits. With both options the smaller result wins, and a
    // limit above the number of rows adds nothing.
    for (const auto& c :
         {Case{{"--tolerance-ppm", "0"}, exact}, Case{{"--tolerance-ppm", "0.079"}, exact},
          Case{{"--tolerance-ppm", "0.08"}, exact + 1}, Case{{"--tolerance-ppm", "1"}, exact + 4},
          Case{{"--limit", "5"}, 5}, Case{{"--tolerance-ppm", "1", "--limit", "1000"}, exact + 4},
          Case{{"--tolerance-ppm", "1", "--limit", "3"}, 3}}) {
        std::vector<std::string> args{"--family", "K7RA",          "--bus",
                                      "24",       "--oscillators", "standard"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        std::string expected;
        for (std::size_t i = 0; i <= c.rows; ++i) {
            expected += lines.at(i) + "\n";
        }
        const auto r = Target(args);
        ASSERT_EQ(r.status, 0) << Join(args) << r.err;
        EXPECT_EQ(r.out, expected) << Join(args);
    }
}

// Explicit oscillators keep to the family's range, edges included, as the
// lists do; K7M's internal reference is one of its oscillators.
TEST(CliTarget, ListItemsInsideTheFamilysRangeAreTaken) {
    struct Case {
        std::string family;
        std::string list;
        std::set<std::string> oscillators;
    };
    // The rows show each item as it was typed, "2" and not "2.0000", and without the blank after
    // the comma.
    for (const auto& c :
         {Case{"K7RA", "2, 50", {"2", "50"}}, Case{"K7M", "1,4,16", {"1", "4", "16"}}}) {
        const auto r = Target({"--family", c.family, "--bus", "16", "--oscillators", c.list});
        ASSERT_EQ(r.status, 0) << c.list << ": " << r.err;
        EXPECT_EQ(r.err, "");
        // A set, because the order of the rows follows their errors and is not the subject here.
        std::set<std::string> listed;
        for (const auto& row : TsvRows(r.out)) {
            listed.insert(row[kOsc]);
        }
        EXPECT_EQ(listed, c.oscillators) << c.list;
    }
}

TEST(CliTarget, NothingWithinTheToleranceIsStatusOneNamingTheNearest) {
    // Single precision shows in the figure: 24.1 is held as 24.10000038, so 24 MHz is -4149.393
    // ppm away, where exact decimals would give -4149.378.
    const auto r = Target(
        {"--family", "K7RA", "--bus", "24.1", "--oscillators", "4,8", "--tolerance-ppm", "10"});
    EXPECT_EQ(r.status, 1);
    // Finding nothing is not bad usage: the status is 1, and the header is still written to
    // stdout.
    EXPECT_EQ(r.out, std::string(kTargetHeader) + "\n");
    const auto err = Lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    // Both reach 24 MHz at the same error: the first candidate is named.
    EXPECT_NE(err[0].find("nearest: 4 gives 24.00000 MHz (-4149.393 ppm)"), std::string::npos)
        << err[0];
}

// Writes each float as four bytes, lowest first, whatever the byte order of the machine: 12.75 has
// the bits 0x414C0000 and becomes 00 00 4C 41. Binary mode keeps Windows from expanding a byte
// that equals a line feed. The stream closes on return, so the file is complete when the tool
// opens it.
std::string WriteFloats(const std::string& path, const std::vector<float>& values) {
    std::ofstream out(path, std::ios::binary);
    for (const float v : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            out.put(static_cast<char>((bits >> (8 * i)) & 0xFF));
        }
    }
    return path;
}

using CliTargetCustom = TempDirTest;

TEST_F(CliTargetCustom, CustomValuesInRangeAndTheUnionWithoutRepeats) {
    // 3 and 20.5 lie outside the K7M range; 4 is also a table crystal.
    const auto file = WriteFloats(PathOf("mine.cfg"), {3.0f, 12.75f, 4.0f, 20.5f});
    const auto custom = Target(
        {"--family", "K7M", "--bus", "16", "--oscillators", "custom", "--custom-file", file});
    ASSERT_EQ(custom.status, 0) << custom.err;
    const auto rows = TsvRows(custom.out);
    ASSERT_EQ(rows.size(), 2u) << custom.out;
    // Rows follow the error, not the file: 12.75 stands before 4 in the file but gets no nearer
    // than 15.9375 MHz, 62500 Hz short.
    EXPECT_EQ(rows[0][kOsc], "4.0000");
    EXPECT_EQ(rows[1][kOsc], "12.7500");
    EXPECT_EQ(rows[1][kBus], "15.93750");
    for (const auto& row : rows) {
        EXPECT_EQ(row[kSource], "custom");
    }

    const auto all =
        Target({"--family", "K7M", "--bus", "16", "--oscillators", "all", "--custom-file", file});
    ASSERT_EQ(all.status, 0) << all.err;
    std::map<std::string, std::string> sourceOf;
    // The order in which candidates are gathered, as numbers that can be compared. A source name
    // not in this map makes at() throw.
    const std::map<std::string, int> rank{
        {"internal", 0}, {"standard", 1}, {"custom", 2}, {"integer", 3}};
    int lastExactRank = 0;
    for (const auto& row : TsvRows(all.out)) {
        // emplace refuses a key that is already there, so a false here means the oscillator was
        // listed twice.
        EXPECT_TRUE(sourceOf.emplace(row[kOsc], row[kSource]).second) << row[kOsc] << " twice";
        // Only rows with the same error have to keep the order of their sources, and the exact
        // hits are such a group.
        if (row[kErrorHz] == "0.000") {
            // Equal errors keep the candidates' order: table, file, integers.
            EXPECT_GE(rank.at(row[kSource]), lastExactRank) << row[kOsc];
            lastExactRank = rank.at(row[kSource]);
        }
    }
    EXPECT_EQ(sourceOf.at("1.0000"), "internal");
    // 4 is in the table and in the file; the table comes first and gives the row its source.
    EXPECT_EQ(sourceOf.at("4.0000"), "standard");
    EXPECT_EQ(sourceOf.at("12.7500"), "custom");
    EXPECT_EQ(sourceOf.at("13.0000"), "integer");
    // 3 is in the file and is a whole number as well, yet neither source may bring in a value
    // below the range.
    EXPECT_EQ(sourceOf.count("3.0000"), 0u);
    EXPECT_EQ(sourceOf.count("20.5000"), 0u);

    // Without a single candidate there is nothing to rank, which is bad usage, status 2, unlike
    // the status 1 for candidates that all miss the tolerance.
    const auto none = Target({"--family", "K7M", "--bus", "16", "--oscillators", "custom",
                              "--custom-file", PathOf("missing.cfg")});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no candidate oscillators"), std::string::npos) << none.err;
}

class CliTargetError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CliTargetError, ExitsTwoWithOneLine) {
    ExpectOneLineError("target", GetParam());
}

// Each text is a fragment that the error line must hold. Empty items are refused, not skipped. In
// "8,12,288" the first two pass and only 288 is named. 50.00001 stays above 50 even in single
// precision, where the steps are about 0.000004. The item 1 is refused for K7RA but passes for
// K7M, so there the 20 is named.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliTargetError,
    ::testing::Values(
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--oscillators", ""}, "is empty"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--oscillators", " "}, "is empty"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--oscillators", "4,,8"}, "item ''"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--oscillators", "4,"}, "item ''"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--oscillators", "4,abc"}, "'abc'"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--oscillators", "4,0"}, "positive"},
        // A comma for a decimal point: 12,288 is two items.
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--oscillators", "8,12,288"},
                  "--oscillators item '288' is outside the K7RA oscillator range 2 to 50 MHz"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--oscillators", "4,1"},
                  "item '1' is outside the K7RA oscillator range"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--oscillators", "50.00001"},
                  "item '50.00001' is outside"},
        ErrorCase{{"--family", "K7M", "--bus", "16", "--oscillators", "1,4,20"},
                  "item '20' is outside the K7M oscillator range 4 to 16 MHz (or 1 MHz, the "
                  "internal reference)"},
        ErrorCase{{"--family", "K7M", "--bus", "16", "--oscillators", "3.9"},
                  "item '3.9' is outside the K7M oscillator range"},
        ErrorCase{{"--family", "K7RA", "--bus", "fast"}, "--bus 'fast'"},
        ErrorCase{{"--family", "K7RA", "--bus", "60"}, "outside the K7RA bus range 0.5 to 50"},
        ErrorCase{{"--family", "K7RA", "--bus", "0.4"}, "outside the K7RA bus range"},
        ErrorCase{{"--family", "K7M", "--bus", "33"}, "outside the K7M bus range 0.5 to 32"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--tolerance-ppm", "-1"}, "negative"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--tolerance-ppm", "nan"},
                  "--tolerance-ppm 'nan'"},
        ErrorCase{{"--family", "K7RA", "--bus", "24", "--limit", "0"}, "at least 1"},
        ErrorCase{{"--family", "K7X", "--bus", "24"}, "unknown family"},
        ErrorCase{{"--family", "K7RA"}, "--bus"}));

} // namespace
} // namespace k7::cli::test
