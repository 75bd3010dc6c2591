// SPDX-License-Identifier: MIT
#include "cli_test_support.h"
#include "k7/version.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace k7::cli::test {
namespace {

// Runs the k7pll command line with chosen argument lists and checks its exit status, standard
// output and standard error. K7pll() returns the three as status, out and err; Join() puts the
// arguments into failure texts and Lines() splits output so that it can be counted. Refused
// arguments must give status 2, nothing on standard output and one line on standard error. The
// suite built on this class checks that form over a long list of arguments, and the tests after it
// check wording, echoed text, number reading, help, version and family names. One test changes the
// process's current directory and has to put it back for the tests that follow.
class BadUsage : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadUsage, OneLineOnStderrAndStatusTwo) {
    const auto r = K7pll(GetParam());
    EXPECT_EQ(r.status, 2) << Join(GetParam());
    EXPECT_EQ(r.out, "") << Join(GetParam());
    const auto lines = Lines(r.err);
    // Fatal, unlike the checks above: with no line at all, lines[0] below would read past the end
    // of an empty vector. An argument echoed with its line break intact also fails here, as it
    // would give two lines.
    ASSERT_EQ(lines.size(), 1u) << Join(GetParam()) << "\n" << r.err;
    // rfind with position 0 can match at the very start alone, so this is a prefix test: text
    // before "k7pll: " gives npos, not 0.
    EXPECT_EQ(lines[0].rfind("k7pll: ", 0), 0u) << lines[0];
}

// Each vector is one complete argument list without the program name, so the empty one is a run
// with no arguments. The values around single precision fail for different reasons: 1e-46 is below
// half the smallest float (about 1.4e-45) and rounds to 0, 1e39 is above the largest (about
// 3.4e38), and 1e5000 does not fit a double either.
INSTANTIATE_TEST_SUITE_P(
    Cli, BadUsage,
    ::testing::Values(
        std::vector<std::string>{}, std::vector<std::string>{"frequencies"},
        // An unknown subcommand, whether help is asked for or not.
        std::vector<std::string>{"header", "--help"}, std::vector<std::string>{"bogus", "-h"},
        std::vector<std::string>{"--help", "bogus"}, std::vector<std::string>{"--family", "K7RA"},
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
        std::vector<std::string>{"buses", "--family", std::string(100000, 'K'), "--osc", "4"},
        // Baud rates: a bus clock the list names alone, whole rates and counts
        // from 1, a limit of 0 or more, and the filter's two options together.
        std::vector<std::string>{"baud", "--family", "K7RA", "--osc", "4"},
        std::vector<std::string>{"baud", "--family", "K7RA", "--osc", "4", "--bus", "24.1"},
        std::vector<std::string>{"baud", "--family", "K7RA", "--osc", "4", "--bus", "0.53"},
        std::vector<std::string>{"baud", "--family", "K7RA", "--osc", "4", "--bus", "24", "--rates",
                                 "9600,,19200"},
        std::vector<std::string>{"baud", "--family", "K7RA", "--osc", "4", "--bus", "24", "--rates",
                                 "9600.5"},
        std::vector<std::string>{"baud", "--family", "K7RA", "--osc", "4", "--bus", "24",
                                 "--oversampling", "0"},
        std::vector<std::string>{"baud", "--family", "K7RA", "--osc", "4", "--bus", "24",
                                 "--divisor-max", "-1"},
        std::vector<std::string>{"baud", "--family", "K7RA", "--osc", "4", "--bus", "24",
                                 "--format", "c"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--baud", "9600"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--baud-error", "1"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--baud", "0",
                                 "--baud-error", "1"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--baud", "9600",
                                 "--baud-error", "-1"},
        // Expert limits: MIN above MAX, also once the family's fills an empty
        // side; a negative, non-numeric (a lone point too) or infinite bound;
        // no colon.
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--vco-range", "5:4"},
        std::vector<std::string>{"registers", "--family", "K7RA", "--osc", "4", "--index", "1",
                                 "--vco-range", "130:"},
        std::vector<std::string>{"alternatives", "--family", "K7M", "--osc", "8", "--index", "1",
                                 "--bus-range", ":0.4"},
        std::vector<std::string>{"target", "--family", "K7RA", "--bus", "8", "--ref-range", "-1:"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--ref-range", "a:2"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--vco-range", ".:140"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--bus-range", ":1e99"},
        std::vector<std::string>{"buses", "--family", "K7RA", "--osc", "4", "--vco-range", "140"}));

// Each message names what is really wrong, not what the parser made of it.
TEST(CliUsage, MessagesNameTheRealProblem) {
    // The subcommand stands apart because ExpectOneLineError takes it as its own argument; error
    // pairs the arguments after it with the text the message must show.
    struct Case {
        std::string subcommand;
        ErrorCase error;
    };
    // Longer than the 80 characters an echoed name keeps: of these 100, 80 are shown, followed by
    // "...".
    const std::string longName(100, 'K');
    // Control characters are echoed as blanks, so "\t5" shows as ' 5'. In the last case a blank
    // stands for a whole character, not for a byte: the two-byte and the three-byte sequence after
    // "[31m" give two blanks, not five. Its literal is split before "AR" because a hex escape
    // takes in all hex digits that follow, and the A would become part of "\xae".
    for (const auto& c : {
             Case{"buses",
                  {{"--family", "K7RA", "--osc", "\t5"},
                   "' 5' is not a decimal number: it holds a control character"}},
             Case{"buses",
                  {{"--family", "K7RA", "--osc", "--family", "K7M"},
                   "--osc has no value: the next argument, '--family', is an option"}},
             Case{"buses",
                  {{"--osc", "--family", "K7M"},
                   "--osc has no value: the next argument, '--family', is an option"}},
             Case{"buses", {{"--family=", "--osc", "5"}, "--family= gives no value"}},
             Case{"buses",
                  {{"--family", "K7RA", "--osc=--5"}, "--osc '--5': a value may not start"}},
             Case{"add", {{"--custom-file=", "13.99"}, "--custom-file= gives no value"}},
             Case{"add",
                  {{"13.79", "--custom-file", "d.cfg", "--bogus"}, "unknown option '--bogus'"}},
             Case{"add", {{"3", "4", "5"}, "one frequency, '3'; unexpected: '4' '5'"}},
             Case{"buses",
                  {{"--family", "K7RA", "--osc", "5", "x", "y", "z"},
                   "unexpected arguments: 'x' 'y' 'z'"}},
             Case{"buses",
                  {{"--family", longName, "--osc", "4"},
                   "unknown family '" + std::string(80, 'K') + "...' "}},
             Case{"buses",
                  {{"--family", "K7\x1b[31m\r", "--osc", "4"}, "unknown family 'K7 [31m ' "}},
             Case{"buses",
                  {{"--family",
                    "K7\x9b[31m\xc2\x9b\xe2\x80\xae"
                    "AR\xe2\x81\xa6",
                    "--osc", "4"},
                   "unknown family 'K7 [31m  AR ' "}},
         }) {
        ExpectOneLineError(c.subcommand, c.error);
    }
}

// A mistyped option is named, with the option one edit away, before what the
// parser makes of its absence ("--family is required").
TEST(CliUsage, UnknownOptionIsNamedWithTheNearestOne) {
    // line is the whole message without the "k7pll: " prefix and the final newline, which the
    // comparison below adds.
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // Swapping two neighbouring letters counts as one edit, as in --fromat and --verison; a letter
    // missing (--famly) or added (--limits) does too. With "--famly=K7RA" the name ends at the
    // equals sign. Nothing is near --colour, so its message ends after the name.
    for (const auto& c : {
             Case{{"buses", "--famly", "K7RA", "--osc", "4"},
                  "buses: unknown option '--famly' (did you mean --family?)"},
             Case{{"buses", "--famly=K7RA", "--osc", "4"},
                  "buses: unknown option '--famly' (did you mean --family?)"},
             Case{{"buses", "--family", "K7RA", "--osc", "4", "--fromat", "tsv"},
                  "buses: unknown option '--fromat' (did you mean --format?)"},
             Case{{"target", "--family", "K7RA", "--bus", "24", "--limits", "3"},
                  "target: unknown option '--limits' (did you mean --limit?)"},
             Case{{"registers", "--family", "K7RA", "--osc", "4", "--index", "1", "--colour"},
                  "registers: unknown option '--colour'"},
             Case{{"add", "13.79", "--custom-fil", "d.cfg"},
                  "add: unknown option '--custom-fil' (did you mean --custom-file?)"},
             Case{{"--verison"}, "unknown option '--verison' (did you mean --version?)"},
             // Only the subcommand is missing here.
             Case{{"--family", "K7RA"}, "A subcommand is required"},
         }) {
        const auto r = K7pll(c.args);
        EXPECT_EQ(r.status, 2) << Join(c.args);
        EXPECT_EQ(r.out, "") << Join(c.args);
        // Compared whole, not searched: a suggestion added to the --colour message, or one missing
        // elsewhere, fails.
        EXPECT_EQ(r.err, "k7pll: " + c.line + "\n") << Join(c.args);
    }
    // The add case with --custom-fil names d.cfg, which must not be created when the option is
    // refused. The path is relative, so a d.cfg already in the working directory fails this as
    // well.
    EXPECT_FALSE(std::filesystem::exists("d.cfg"));
}

using CliMessages = TempDirTest;

// An echoed name is cut, and a control character in a file's text blanked,
// inside the quotes: what follows in the message stays.
TEST_F(CliMessages, ArgumentsAreCutAndBlankedNotTheMessage) {
    // Far longer than file systems allow for a name, so opening it fails with the system's own
    // error, and long enough to show whether the echo is cut.
    const std::string longName(100000, 'a');
    const std::string cut = std::string(80, 'a') + "...";
#ifdef _WIN32
    const std::string tooLong = std::strerror(ENOENT); // what Windows' runtime says
#else
    // Taken from the C library because the wording of the error differs between systems.
    const std::string tooLong = std::strerror(ENAMETOOLONG);
#endif
    // The header comes from the program itself, so the value replaced below is the one thing in it
    // that decode can object to.
    auto header =
        K7pll({"registers", "--family", "K7RA", "--osc", "4", "--index", "3", "--format", "c"}).out;
    const std::string synr = "#define K7_PLL_SYNR ";
    const auto at = header.find(synr);
    ASSERT_NE(at, std::string::npos) << header;
    // Replaces what stands between the macro's name and the end of its line. synr is 20 characters
    // long, so with the define at 100 and the newline at 124, the 4 characters from 120 go. The
    // escape \x9b ends by itself before "junk", as j is no hex digit.
    header.replace(at + synr.size(), header.find('\n', at) - at - synr.size(),
                   "0xCB\x9bjunk");             // a byte a terminal may take for a control
    const auto nulHeader = PathOf("blanked.h"); // "nul.h" would be Windows' NUL device
    // Binary mode writes the bytes as they are, without translating line ends. The stream is a
    // temporary, so it is flushed and closed at the end of this statement, before decode reads the
    // file.
    std::ofstream(nulHeader, std::ios::binary) << header;

    // shown is a part of the message, searched for in the line; it reaches past the echoed name,
    // so a cut that took the rest of the message too would fail.
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    };
    for (const auto& c : {
             Case{{"add", "13.9", "--custom-file", longName},
                  "Cannot add the frequency to " + cut + ": " + tooLong},
             Case{{"decode", "--from-header", longName}, "'" + cut + "': " + tooLong},
             Case{{"decode", "--from-header", nulHeader}, "K7_PLL_SYNR '0xCB junk'"},
         }) {
        const auto r = K7pll(c.args);
        // Any failure status will do: here the arguments are well formed and it is the file that
        // cannot be used.
        EXPECT_NE(r.status, 0);
        const auto lines = Lines(r.err);
        // The failure text is limited to 300 characters, since an uncut name would put 100000 into
        // the log.
        ASSERT_EQ(lines.size(), 1u) << r.err.substr(0, 300);
        EXPECT_NE(lines[0].find(c.shown), std::string::npos) << lines[0];
    }
}

// "--custom-file --help 13.75" once made a file named "--help".
TEST(CliUsage, OptionValueStartingWithTwoDashesIsRefused) {
    const auto dir = std::filesystem::temp_directory_path() / "k7pll_dash_value_test";
    std::filesystem::create_directories(dir);
    const auto previous = std::filesystem::current_path();
    // A file named "--help" would be created relative to the current directory, so the run happens
    // in a directory of its own.
    std::filesystem::current_path(dir);
    const auto r = K7pll({"add", "--custom-file", "--help", "13.75"});
    // Looked up while the test's directory is still current, because the name is relative; the
    // result is kept for the check after the cleanup.
    const bool created = std::filesystem::exists("--help");
    // Goes back before the removal: Windows refuses to delete a directory that is some process's
    // current one.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "k7pll: --custom-file has no value: the next argument, '--help', is an "
                     "option (a value may not start with '--')\n");
    EXPECT_FALSE(created);
}

// Positions and counts are decimal: a leading zero is no octal prefix, and
// anything but digits is bad usage.
TEST(CliUsage, IndexAndLimitAreDecimalDigits) {
    const std::vector<std::string> registers{"registers", "--family", "K7RA", "--osc",
                                             "50",        "--format", "tsv"};
    // Works on a copy of the arguments, so each call adds its --index to the same base list.
    auto withIndex = [&](const std::string& index) {
        auto args = registers;
        args.insert(args.end(), {"--index", index});
        return K7pll(args);
    };
    // Read as octal, "012" would be position 10. The second check shows that positions 10 and 12
    // print different rows; if they were alike, the first would pass under an octal reading too.
    EXPECT_EQ(withIndex("012").out, withIndex("12").out);
    EXPECT_NE(withIndex("12").out, withIndex("10").out);
    const auto limited =
        K7pll({"target", "--family", "K7RA", "--bus", "25", "--limit", "010", "--format", "tsv"});
    ASSERT_EQ(limited.status, 0) << limited.err;
    // An octal "010" would mean 8 and give 9 lines.
    EXPECT_EQ(Lines(limited.out).size(), 11u); // a header and 10 rows

    struct Case {
        std::string value;
        std::string named;
    };
    // Both options go through the same bad values, each with a subcommand that takes it and with
    // that subcommand's other arguments complete, so the number is the only thing wrong.
    for (const std::string option : {"--index", "--limit"}) {
        const std::vector<std::string> base =
            option == "--index" ? std::vector<std::string>{"--family", "K7RA", "--osc", "50"}
                                : std::vector<std::string>{"--family", "K7RA", "--bus", "25"};
        const std::string subcommand = option == "--index" ? "alternatives" : "target";
        // The last value has 20 digits and exceeds the largest unsigned 64-bit integer,
        // 18446744073709551615, so it fails as a number before any list is consulted.
        for (const auto& c : {
                 Case{"0x10", "'0x10' is hexadecimal"},
                 Case{"+5", "'+5' has a sign"},
                 Case{"-3", "'-3' has a sign"},
                 Case{"5 ", "'5 ' holds a blank"},
                 Case{" 5", "' 5' holds a blank"},
                 Case{"", "the value is empty"},
                 Case{"5e1", "'5e1' is not a decimal whole number"},
                 Case{"99999999999999999999", "'99999999999999999999' is out of range"},
             }) {
            auto args = base;
            args.insert(args.end(), {option, c.value});
            ExpectOneLineError(subcommand, {args, c.named});
        }
    }
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, though an unsigned
    // one can. It must be echoed unchanged and answered with the list's own range, not wrap to a
    // negative position. The 11607 is the length of the K7RA list at 50 MHz and changes if that
    // list does.
    ExpectOneLineError("registers",
                       {{"--family", "K7RA", "--osc", "50", "--index", "9223372036854775808"},
                        "--index '9223372036854775808' is out of range: the bus "
                        "list has positions 1 to 11607"});
}

TEST(CliUsage, HelpOnEverySubcommandExitsZero) {
    // No --family or --osc is given: a request for help has to win over the complaint about
    // missing required options.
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
        // With two arguments the first is the subcommand, whose own help must name it; "--help"
        // alone has none to look for.
        if (args.size() == 2) {
            EXPECT_NE(r.out.find("k7pll " + args[0]), std::string::npos) << r.out;
        }
    }
}

TEST(CliUsage, VersionIsTheProjects) {
    const auto r = K7pll({"--version"});
    EXPECT_EQ(r.status, 0);
    // Built from the library's constant, so a new version number needs no change here.
    EXPECT_EQ(r.out, std::string("k7pll ") + k7::kVersion + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliUsage, FamilyNamesInAnyCase) {
    const auto reference = K7pll({"buses", "--family", "K7RA", "--osc", "8", "--format", "tsv"});
    // Must succeed first: if it failed with no output, failing runs in the loop would match it on
    // output.
    ASSERT_EQ(reference.status, 0);
    // The names vary in their last letter as well as in case: K7RB and K7RC list the same buses as
    // K7RA, and further down K7MV the same as K7M.
    for (const char* name : {"k7ra", "K7Rb", "k7RC"}) {
        const auto r = K7pll({"buses", "--family", name, "--osc", "8", "--format", "tsv"});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, reference.out) << name;
    }
    const auto m = K7pll({"buses", "--family", "K7M", "--osc", "8", "--format", "tsv"});
    EXPECT_EQ(K7pll({"buses", "--family", "k7mv", "--osc", "8", "--format", "tsv"}).out, m.out);
    // Shows that the family matters to the list at all; otherwise the equalities above would hold
    // even if the name were ignored.
    EXPECT_NE(m.out, reference.out);
}

// The oscillator text is the frequency: "24.5455" is searched as the list
// entry of the table crystal 24.545452 is, not as 24.545452.
TEST(CliUsage, OscillatorTextIsReadAsTheNearestFloat) {
    // Between 16 and 32 neighbouring floats lie about 0.0000019 apart, and the two texts differ by
    // 0.000048, some 25 steps. They are different oscillators and their lists must differ.
    const auto listText =
        K7pll({"buses", "--family", "K7RA", "--osc", "24.5455", "--format", "tsv"});
    // Blanks around the number, a trailing zero and an exponent of 0 leave the value as it is.
    // This is looser than --index and --limit, which refuse a blank or an exponent.
    const auto padded =
        K7pll({"buses", "--family", "K7RA", "--osc", " 24.54550e0 ", "--format", "tsv"});
    const auto table =
        K7pll({"buses", "--family", "K7RA", "--osc", "24.545452", "--format", "tsv"});
    ASSERT_EQ(listText.status, 0);
    EXPECT_EQ(padded.out, listText.out);
    EXPECT_NE(table.out, listText.out);
    // A run that succeeds can still write to standard error: this one must print exactly the
    // notice, kept out of the table on standard output.
    EXPECT_EQ(listText.err, kNotice2);
}

} // namespace
} // namespace k7::cli::test
