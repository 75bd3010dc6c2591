// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace k7::cli::test {
namespace {

// Checks the C header that registers writes with --format c, from two sides. Each case runs
// through both parameterised tests: one hands the header to a C compiler together with assertions
// on its values, the other takes the command line out of the header's comment, runs it and expects
// identical output. The cases hold only the selection options, and each test adds the command and
// the format. A last test covers the requests that cannot be written as one header and must be
// refused.
struct CExportCase {
    std::vector<std::string> args; // registers options before --format c
    // Pasted as they stand into C assertions, so each must be a valid C constant. The compiler
    // compares values, not spelling.
    std::string synr, refdv, postdiv;
    std::string fdiv;                      // empty: no FDIV #define
    std::vector<std::string> commentLines; // lines the leading comment holds
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one that comes through TempDirTest.
class CliCExport : public TempDirTest, public ::testing::WithParamInterface<CExportCase> {};

// The fragment goes to the C compiler with a main that checks every value at
// compile time and that K7_PLL_FDIV is there exactly when it should be.
TEST_P(CliCExport, CompilesWithTheRegisterValuesOfTheChoice) {
    // Skips this test alone; the one that reruns the command needs no compiler.
    if (std::string(K7_TEST_C_COMPILER).empty()) {
        GTEST_SKIP() << "no C compiler where the tests run (the MinGW build under Wine)";
    }
    const auto& c = GetParam();
    auto args = c.args;
    args.insert(args.begin(), "registers");
    args.insert(args.end(), {"--format", "c"});
    const auto r = K7pll(args);
    ASSERT_EQ(r.status, 0) << r.err;

    const auto lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "/* PLL clock setting from k7pll");
    // The line that closes the leading comment. The searches below stop there, so text in the
    // #defines cannot satisfy them, and a failed search returns this same iterator.
    const auto end = std::find(lines.begin(), lines.end(), " */");
    ASSERT_NE(end, lines.end()) << r.out;
    for (const auto& expected : c.commentLines) {
        EXPECT_NE(std::find(lines.begin(), end, expected), end) << "lacks: " << expected;
    }

    // The header comes first, at file scope, and the assertions follow inside main, where C11
    // allows them among the statements.
    std::string source = r.out + "\nint main(void) {\n";
    source += "    _Static_assert(K7_PLL_SYNR == " + c.synr + ", \"SYNR\");\n";
    source += "    _Static_assert(K7_PLL_REFDV == " + c.refdv + ", \"REFDV\");\n";
    source += "    _Static_assert(K7_PLL_POSTDIV == " + c.postdiv + ", \"POSTDIV\");\n";
    if (c.fdiv.empty()) {
        // Without an FDIV there is no value to compare, so the preprocessor stops the compilation
        // if the macro is defined after all.
        source += "#ifdef K7_PLL_FDIV\n#error FDIV where there is none\n#endif\n";
    } else {
        source += "    _Static_assert(K7_PLL_FDIV == " + c.fdiv + ", \"FDIV\");\n";
    }
    // Uses the macros as ordinary byte values. Returning their sum keeps the array in use, since
    // -Werror would turn an unused-variable warning into a failure.
    source += "    unsigned char regs[] = {K7_PLL_SYNR, K7_PLL_REFDV, K7_PLL_POSTDIV};\n"
              "    return regs[0] + regs[1] + regs[2];\n}\n";
    const auto file = PathOf("setting.c");
    const auto log = PathOf("cc.log");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the compiler opens it.
    std::ofstream(file) << source;
    // -fsyntax-only still evaluates the assertions but writes no object file. The quotes keep
    // paths with spaces whole, and 2>&1 has to follow the redirection to the log for the
    // diagnostics to land there.
    const std::string command = std::string(K7_TEST_C_COMPILER) +
                                " -std=c11 -Wall -Wextra -pedantic -Werror -fsyntax-only -x c '" +
                                file + "' >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logIn(log);
    const std::string diagnostics{std::istreambuf_iterator<char>(logIn),
                                  std::istreambuf_iterator<char>()};
    EXPECT_EQ(status, 0) << command << "\n" << diagnostics << "\n" << source;
}

// The comment's command line, run as it stands, writes the same header: the
// bus clock it names reads back to the same entry, also where list texts are
// shared (K7RA 4 MHz #27) or the oscillator is no list text.
TEST_P(CliCExport, CommentCarriesTheCommandThatWritesIt) {
    auto args = GetParam().args;
    args.insert(args.begin(), "registers");
    args.insert(args.end(), {"--format", "c"});
    const auto r = K7pll(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    const std::string key = " *   command     k7pll ";
    ASSERT_GE(lines.size(), 2u);
    ASSERT_TRUE(lines[1].starts_with(key)) << r.out;
    // The key includes the program name, so only arguments remain. They are split at blanks, so no
    // argument in the comment may contain one.
    const auto again = K7pll(Words(lines[1].substr(key.size())));
    ASSERT_EQ(again.status, 0) << lines[1] << "\n" << again.err;
    // The output includes the command line itself, so the command must reproduce its own text as
    // well as the register values.
    EXPECT_EQ(again.out, r.out);
    // The first comment end must be the one on its own line; an earlier one would cut the comment
    // short. The + 2 steps over the line break and the blank to the asterisk.
    EXPECT_EQ(r.out.find("*/"), r.out.find("\n */\n") + 2) << r.out;
}

const std::string kNvm = " *   NOTE: NVM Erase/Write operations not possible for fbus < 1Mhz";

// The comment gives plain settings and the macros give register bytes: SYNR 11 is 0x0B, and with
// 0xC0 for the 96 MHz VCO it becomes 0xCB.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliCExport,
    ::testing::Values(CExportCase{{"--family", "K7RA", "--osc", "4", "--bus", "48"},
                                  "0xCB",
                                  "0x40",
                                  "0x00",
                                  "0x03",
                                  {" *   family      K7RA", " *   oscillator  4.0000 MHz",
                                   " *   bus clock   48.00000 MHz (bus list position 1254)",
                                   " *   setting     SYNR 11, REFDV 0, POSTDIV 0",
                                   " *   VCO         96.00 MHz", " *   reference   4.00 MHz",
                                   " *   lock time   214.00 us at most", " *   FDIV        0x03"}},
                      // FDIV with its warning.
                      CExportCase{{"--family", "K7RA", "--osc", "2.2", "--bus", "22"},
                                  "0x09",
                                  "0x40",
                                  "0x00",
                                  "0x02",
                                  {" *   FDIV        0x02", " *   Warning:",
                                   " *   Specified: (0.8 - 1.05)MHz", " *   Calculated: 0.73MHz"}},
                      // Below 1 MHz: no FDIV, the NVM note instead.
                      CExportCase{{"--family", "K7RA", "--osc", "4", "--index", "27"},
                                  "0x53",
                                  "0x02",
                                  "0x19",
                                  "",
                                  {" *   bus clock   0.53333 MHz (bus list position 27)",
                                   " *   FDIV        N/A", kNvm}},
                      CExportCase{{"--family", "K7M", "--osc", "8", "--bus", "32"},
                                  "0x43",
                                  "0x80",
                                  "0x00",
                                  "0x1F",
                                  {" *   family      K7M"}},
                      // Not a list text: the comment names the value searched.
                      CExportCase{{"--family", "K7RA", "--osc", "24.545452", "--index", "5"},
                                  "0x05",
                                  "0x46",
                                  "0x15",
                                  "",
                                  {" *   oscillator  24.5454521 MHz", kNvm}}));

// A header describes one choice, so --all is a usage error, and so is the format with buses. Both
// must exit with 2, print nothing on stdout and explain themselves in one line.
TEST(CliCExportUsage, OneChoiceOnlyAndOnlyForRegisters) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"registers", "--family", "K7RA", "--osc", "4", "--all", "--format", "c"},
             {"buses", "--family", "K7RA", "--osc", "4", "--format", "c"}}) {
        const auto r = K7pll(args);
        EXPECT_EQ(r.status, 2) << Join(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    }
}

} // namespace
} // namespace k7::cli::test
