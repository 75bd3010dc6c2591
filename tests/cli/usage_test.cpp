// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k7::cli::test {
namespace {

class BadUsage : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadUsage, OneLineOnStderrAndStatusTwo) {
    const auto r = K7pll(GetParam());
    EXPECT_EQ(r.status, 2) << Join(GetParam());
    EXPECT_EQ(r.out, "") << Join(GetParam());
    const auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << Join(GetParam()) << "\n" << r.err;
    EXPECT_EQ(lines[0].rfind("k7pll: ", 0), 0u) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BadUsage,
    ::testing::Values(
        std::vector<std::string>{}, std::vector<std::string>{"frequencies"},
        std::vector<std::string>{"--family", "K7RA"},
        std::vector<std::string>{"buses", "--family", "K7X", "--osc", "4"},
        std::vector<std::string>{"oscillators", "--family", "K7"},
        std::vector<std::string>{"oscillators"}, std::vector<std::string>{"buses", "--osc", "4"},
        std::vector<std::string>{"buses", "--family", "K7RA"},
        // Not positive, or not finite once rounded to single precision.
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "0"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "-1"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "-.5"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "1e-46"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "1e39"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "1e5000"},
        std::vector<std::string>{"registers", "--family", "K7M", "--osc", "1e39", "--all"},
        // Not decimal numbers.
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "abc"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "nan"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "inf"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4,0"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", ""},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--format", "xml"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--osc", "5"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "16"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--bus", "1"},
        std::vector<std::string>{"registers", "--family", "K7RA", "--osc", "4", "--all",
                                 "--all-settings"},
        // Hostile arguments: line breaks echoed in the message, unknown
        // options, very long texts.
        std::vector<std::string>{"s\n"}, std::vector<std::string>{"buses\r\n", "x"},
        std::vector<std::string>{"buses", "--family", "K7RA\nK7M", "--osc", "4"},
        std::vector<std::string>{"buses", "--bogus\n", "--family", "K7RA", "--osc", "4"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", std::string(100000, '9')},
        std::vector<std::string>{"buses", "--family", std::string(100000, 'K'), "--osc", "4"}));

TEST(CliUsage, HelpOnEverySubcommandExitsZero) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"},
                                                                  {"oscillators", "--help"},
                                                                  {"buses", "--help"},
                                                                  {"registers", "-h"},
                                                                  {"target", "--help"},
                                                                  {"alternatives", "--help"},
                                                                  {"add", "--help"}}) {
        const auto r = K7pll(args);
        EXPECT_EQ(r.status, 0) << Join(args);
        EXPECT_EQ(r.err, "") << Join(args);
        EXPECT_NE(r.out.find("Usage: k7pll"), std::string::npos) << Join(args) << "\n" << r.out;
        if (args.size() == 2) {
            EXPECT_NE(r.out.find("k7pll " + args[0]), std::string::npos) << r.out;
        }
    }
}

TEST(CliUsage, FamilyNamesInAnyCase) {
    const auto reference = K7pll({"buses", "--family", "K7RA", "--osc", "8", "--format", "tsv"});
    ASSERT_EQ(reference.status, 0);
    for (const char* name : {"k7ra", "K7Rb", "k7RC"}) {
        const auto r = K7pll({"buses", "--family", name, "--osc", "8", "--format", "tsv"});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, reference.out) << name;
    }
    const auto m = K7pll({"buses", "--family", "K7M", "--osc", "8", "--format", "tsv"});
    EXPECT_EQ(K7pll({"buses", "--family", "k7mv", "--osc", "8", "--format", "tsv"}).out, m.out);
    EXPECT_NE(m.out, reference.out);
}

// The oscillator text is the frequency: "24.5455" is searched as the list
// entry of the table crystal 24.545452 is, not as 24.545452.
TEST(CliUsage, OscillatorTextIsReadAsTheNearestFloat) {
    const auto listText =
        K7pll({"buses", "--family", "K7RA", "--osc", "24.5455", "--format", "tsv"});
    const auto padded =
        K7pll({"buses", "--family", "K7RA", "--osc", " 24.54550e0 ", "--format", "tsv"});
    const auto table =
        K7pll({"buses", "--family", "K7RA", "--osc", "24.545452", "--format", "tsv"});
    ASSERT_EQ(listText.status, 0);
    EXPECT_EQ(padded.out, listText.out);
    EXPECT_NE(table.out, listText.out);
    EXPECT_EQ(listText.err, kNotice2);
}

} // namespace
} // namespace k7::cli::test
