// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace k7::cli::test {
namespace {

// The one tsv row of a decode, by column name.
std::map<std::string, std::string> DecodeRow(const std::string& out) {
    // Names and values are paired by position, so a test can ask for a column without knowing
    // where it stands. An output that is not a header line over one value line yields an empty
    // map.
    const auto lines = Lines(out);
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this function
    // must return a map.
    EXPECT_EQ(lines.size(), 2u) << out;
    std::map<std::string, std::string> row;
    if (lines.size() == 2) {
        const auto names = Fields(lines[0]);
        const auto values = Fields(lines[1]);
        // An empty cell still has to count as a field: "breaks" is empty for a setting inside its
        // limits, and dropping it would shift the later values under the wrong names.
        EXPECT_EQ(names.size(), values.size());
        // Stops at the shorter of the two lines, so a row with a missing cell is reported by the
        // check above instead of being read past its end.
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
            row[names[i]] = values[i];
        }
    }
    return row;
}

// One decode run and what must come of it. Columns not named in `fields` go unchecked, so a case
// states just the figures it is about.
struct DecodeCase {
    std::string what;
    std::vector<std::string> args; // family, osc and the three bytes
    // 0 when the setting keeps its limits, 1 when it breaks one. Range bits that differ, or a
    // window that keeps another setting, still give 0.
    int status;
    std::map<std::string, std::string> fields; // tsv columns that must read so
};

class CliDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CliDecode, GivesTheFiguresLimitsAndWindowChoice) {
    const auto& c = GetParam();
    // A copy, because the parameter is const and the subcommand has to go in front of the options.
    auto args = c.args;
    args.insert(args.begin(), "decode");
    args.insert(args.end(), {"--format", "tsv"});
    const auto r = K7pll(args);
    EXPECT_EQ(r.status, c.status) << Join(args) << "\n" << r.err;
    // Holds for status 1 as well: a broken limit is an answer, told in the "breaks" column, and
    // not an error on stderr.
    EXPECT_EQ(r.err, "");
    const auto row = DecodeRow(r.out);
    for (const auto& [name, value] : c.fields) {
        // find and not operator[]: some cases expect an empty "breaks", which a column missing
        // from the output would otherwise satisfy.
        const auto it = row.find(name);
        ASSERT_NE(it, row.end()) << name;
        EXPECT_EQ(it->second, value) << c.what << ": column " << name;
    }
}

// The values pass through as text, unparsed, so the error cases below can use the same helper for
// spellings such as "0x-1" or an empty string.
std::vector<std::string> Bytes(const std::string& family, const std::string& osc,
                               const std::string& synr, const std::string& refdv,
                               const std::string& postdiv) {
    return {"--family", family,    "--osc", osc,         "--synr",
            synr,       "--refdv", refdv,   "--postdiv", postdiv};
}

// The note expected at a bus clock below 1 MHz, as in the case of 0.8 MHz below.
const std::string kNvmTsv = "NOTE: NVM Erase/Write operations not possible for fbus < 1Mhz";

// A divider is the low six bits of its byte, the range field the top two: 0xCB gives SYNR 11. The
// VCO is 2 * osc * (SYNR + 1) / (REFDV + 1), the reference osc / (REFDV + 1), the lock time 150 +
// 256 / reference. The bus clock is half the VCO, divided further by 2 * POSTDIV on K7RA (0 leaves
// it undivided) or by POSTDIV + 1 on K7M. So 4 MHz with 11, 0, 0 gives 96 and 48 MHz and 214 us. A
// line break inside a notice appears as a backslash and an n, which keeps the row on one line.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliDecode,
    ::testing::Values(
        DecodeCase{"the kept setting",
                   Bytes("K7RA", "4", "0xCB", "0x40", "0x00"),
                   0,
                   {{"synr", "11"},
                    {"refdv", "0"},
                    {"postdiv", "0"},
                    {"bus", "48.00000"},
                    {"fbus", "48"},
                    {"fvco", "96.00"},
                    {"fref", "4.00"},
                    {"lock", "214.00"},
                    {"fdiv", "0x03"},
                    {"range_bits", "match"},
                    {"limits", "inside"},
                    {"breaks", ""},
                    {"window", "this"},
                    {"window_index", "1254"}}},
        DecodeCase{"another setting of the same clock, in decimal and upper-case hex",
                   Bytes("K7RA", "4", "215", "0X01", "0"),
                   0,
                   {{"syn", "0xD7"},
                    {"synr", "23"},
                    {"refdv", "1"},
                    {"fref", "2.00"},
                    {"lock", "278.00"},
                    {"range_bits", "match"},
                    {"limits", "inside"},
                    {"window", "another"},
                    {"window_index", "1254"},
                    {"window_synr", "11"},
                    {"window_refdv", "0"},
                    {"window_postdiv", "0"}}},
        DecodeCase{"range fields the window would not write: figures from the dividers",
                   Bytes("K7RA", "4", "0x17", "0xC1", "0"),
                   0,
                   {{"synr", "23"},
                    {"refdv", "1"},
                    {"fvco", "96.00"},
                    {"range_bits", "differ"},
                    {"written_syn", "0xD7"},
                    {"written_ref", "0x01"},
                    {"limits", "inside"}}},
        DecodeCase{"a leading zero is decimal",
                   Bytes("K7RA", "4", "010", "0x40", "010"),
                   0,
                   {{"synr", "10"}, {"postdiv", "10"}, {"bus", "2.20000"}}},
        DecodeCase{"VCO and bus clock above their limits",
                   Bytes("K7RA", "4", "0x17", "0x40", "0"),
                   1,
                   {{"fvco", "192.00"},
                    {"bus", "96.00000"},
                    {"limits", "outside"},
                    {"breaks", "VCO 192 MHz above the maximum 120 MHz by 72 MHz; bus clock 96 MHz "
                               "above the maximum 50 MHz by 46 MHz"},
                    {"window", "none"},
                    {"window_index", "n/a"},
                    {"window_synr", "n/a"}}},
        DecodeCase{"reference below its limit",
                   Bytes("K7RA", "4", "0x5F", "0x07", "0"),
                   1,
                   {{"fref", "0.50"},
                    {"limits", "outside"},
                    {"breaks", "reference 0.5 MHz below the minimum 1 MHz by 0.5 MHz"}}},
        DecodeCase{"K7M dividers above their maxima",
                   Bytes("K7M", "8", "0x07", "0x90", "40"),
                   1,
                   {{"refdv", "16"},
                    {"postdiv", "40"},
                    {"breaks", "VCO 7.52941179 MHz below the minimum 32 MHz by 24.4706 MHz; "
                               "reference 0.470588237 MHz below the minimum 1 MHz by 0.529412 "
                               "MHz; bus clock 0.0918220952 MHz below the minimum 0.5 MHz by "
                               "0.408178 MHz; REFDV 16 above the maximum 15 by 1; POSTDIV 40 "
                               "above the maximum 31 by 9"}}},
        DecodeCase{"K7M internal reference: no reference limit",
                   Bytes("K7M", "1", "0x5F", "0", "0"),
                   0,
                   {{"bus", "32.00000"},
                    {"fvco", "64.00"},
                    {"fdiv", "0x1F"},
                    {"limits", "inside"},
                    {"window", "this"},
                    {"window_index", "449"}}},
        DecodeCase{"K7M internal reference: REFDV must be 0",
                   Bytes("K7M", "1", "0x1F", "1", "0"),
                   1,
                   {{"breaks", "REFDV 1 above the maximum 0 by 1"}}},
        DecodeCase{
            "K7RA has no internal reference",
            Bytes("K7RA", "1", "0x5F", "0", "0"),
            1,
            {{"breaks", "an oscillator of 1 MHz is the internal reference, which only K7M has"},
             {"window", "none"}}},
        DecodeCase{"K7M oscillator above its range",
                   Bytes("K7M", "20", "0", "0", "0"),
                   1,
                   {{"limits", "outside"},
                    {"breaks", "oscillator 20 MHz above the maximum 16 MHz by 4 MHz"}}},
        DecodeCase{"K7M oscillator below its range",
                   Bytes("K7M", "3", "5", "0", "0"),
                   1,
                   {{"breaks", "oscillator 3 MHz below the minimum 4 MHz by 1 MHz"}}},
        DecodeCase{"K7RA oscillator above its range",
                   Bytes("K7RA", "100", "1", "9", "0"),
                   1,
                   {{"fvco", "40.00"},
                    {"breaks", "oscillator 100 MHz above the maximum 50 MHz by 50 MHz"}}},
        DecodeCase{"below 1 MHz no FDIV, and the NVM note",
                   Bytes("K7RA", "4", "0x03", "0x40", "0x0A"),
                   0,
                   {{"bus", "0.80000"}, {"fdiv", "N/A"}, {"notice", kNvmTsv}, {"window", "this"}}},
        DecodeCase{"the FDIV warning comes with the figures",
                   Bytes("K7RA", "2.2", "9", "0x40", "0"),
                   0,
                   {{"fdiv", "0x02"},
                    {"notice", "Warning:\\nCannot calculate proper FDIV value to fit into the "
                               "allowed flash clock range for the selected Fosc\\nSpecified: "
                               "(0.8 - 1.05)MHz\\nCalculated: 0.73MHz"}}}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// People read the text; scripts the json, whose figures are numbers and whose
// absent window setting is null.
TEST(CliDecodeFormats, TextForPeopleAndJsonForScripts) {
    const auto args = Bytes("K7RA", "4", "0xD7", "0x01", "0x00");
    // The options are kept apart from the subcommand, and no --format is given: the text form is
    // what a plain decode prints.
    auto text = args;
    text.insert(text.begin(), "decode");
    const auto t = K7pll(text);
    EXPECT_EQ(t.status, 0);
    // The whole output is compared, so label width, order and digits count. 0xD7 and 0x01 mean
    // SYNR 23 and REFDV 1: 2 * 4 * 24 / 2 is a VCO of 96 MHz, the same clock that the window
    // reaches with SYNR 11 and REFDV 0.
    EXPECT_EQ(t.out, "family      K7RA\n"
                     "oscillator  4.0000 MHz\n"
                     "bytes       SYNR 0xD7, REFDV 0x01, POSTDIV 0x00\n"
                     "setting     SYNR 23, REFDV 1, POSTDIV 0\n"
                     "bus clock   48.00000 MHz\n"
                     "VCO         96.00 MHz\n"
                     "reference   2.00 MHz\n"
                     "lock time   278.00 us at most\n"
                     "FDIV        0x03\n"
                     "range bits  match\n"
                     "limits      inside\n"
                     "window      keeps SYNR 11, REFDV 0, POSTDIV 0 (0xCB, 0x40, 0x00) for "
                     "48.00000 MHz, bus list position 1254\n");

    // SYNR 23 with REFDV 0 puts the VCO at 192 MHz and the bus at 96 MHz, both too high, so no
    // window setting exists and the exit status is 1.
    auto json = Bytes("K7RA", "4", "0x17", "0x40", "0");
    json.insert(json.begin(), "decode");
    json.insert(json.end(), {"--format", "json"});
    const auto j = K7pll(json);
    EXPECT_EQ(j.status, 1);
    const auto doc = nlohmann::json::parse(j.out);
    // These are ASSERTs because doc[0] below needs an array with an element in it.
    ASSERT_TRUE(doc.is_array());
    ASSERT_EQ(doc.size(), 1u);
    const auto& row = doc[0];
    // Compared with a number and not with a string: a figure printed in quotes would fail here.
    EXPECT_EQ(row["fbus"], 96.0);
    EXPECT_EQ(row["synr"], 23);
    EXPECT_EQ(row["limits"], "outside");
    // The tsv form writes "n/a" in this place; a script reading the json gets a null that it can
    // test for.
    EXPECT_TRUE(row["window_index"].is_null());
}

// Adds to the temporary directory a way to put a header there and get its path back, for use
// straight in an argument list.
class CliDecodeHeader : public TempDirTest {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = PathOf(name);
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the tool is run. Opening truncates, which lets a loop reuse one name. Binary mode keeps
        // "\n" from becoming "\r\n" on Windows.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// What registers --format c writes decodes to what the same bytes give
// when typed: for a plain choice, one with the FDIV warning, the internal
// reference at 0.5 MHz (the NVM note) and an oscillator that no list shows.
TEST_F(CliDecodeHeader, ReadsBackWhatTheExportWrote) {
    // Two ways to the same setting: the options that make registers choose it, and the bytes that
    // this choice should come to.
    struct Choice {
        std::vector<std::string> registers;
        std::vector<std::string> typed;
    };
    // The bytes can be worked out by hand. For 12 MHz and a 30 MHz bus, 0xC4 is SYNR 4 and 0x80 is
    // REFDV 0, so the VCO is 2 * 12 * 5 = 120 MHz; POSTDIV 1 divides by 2 and the bus takes half,
    // 30 MHz. For the internal reference, 2 * 1 * 16 = 32 MHz divided by 32 and halved is 0.5 MHz.
    const std::vector<Choice> choices = {
        {{"--family", "K7RA", "--osc", "12", "--bus", "30"},
         Bytes("K7RA", "12", "0xC4", "0x80", "0x01")},
        {{"--family", "K7RA", "--osc", "2.2", "--bus", "22"},
         Bytes("K7RA", "2.2", "0x09", "0x40", "0x00")},
        {{"--family", "K7M", "--osc", "1", "--index", "1"},
         Bytes("K7M", "1", "0x0F", "0x00", "0x1F")},
        // Not a list text: the header records every digit of the value.
        {{"--family", "K7RA", "--osc", "4.00001", "--index", "1"},
         Bytes("K7RA", "4.00001", "0x03", "0x40", "0x10")},
    };
    for (const auto& c : choices) {
        auto reg = c.registers;
        reg.insert(reg.begin(), "registers");
        reg.insert(reg.end(), {"--format", "c"});
        const auto header = K7pll(reg);
        // Ends the test here, as an export that failed leaves no header to read back.
        ASSERT_EQ(header.status, 0) << header.err;
        const auto path = Write("k7_pll.h", header.out);

        const auto fromHeader = K7pll({"decode", "--from-header", path, "--format", "tsv"});
        auto typed = c.typed;
        typed.insert(typed.begin(), "decode");
        typed.insert(typed.end(), {"--format", "tsv"});
        const auto direct = K7pll(typed);
        EXPECT_EQ(fromHeader.status, 0) << fromHeader.err;
        // The complete outputs must be equal, not chosen columns, so anything lost on the way
        // through the header and visible in the row shows up.
        EXPECT_EQ(fromHeader.out, direct.out) << Join(c.registers);
        // The setting came from registers itself, so decode has to recognise it as the one the
        // window keeps, not as another for the same clock.
        EXPECT_EQ(DecodeRow(fromHeader.out)["window"], "this") << Join(c.registers);
    }
}

// The cases are made by cutting or extending one good header, so each refusal has a single cause.
TEST_F(CliDecodeHeader, RefusesWhatIsNotSuchAHeader) {
    const std::string good = "/* PLL clock setting from k7pll\n"
                             " *   family      K7RA\n"
                             " *   oscillator  4.0000 MHz\n"
                             " */\n"
                             "#define K7_PLL_SYNR 0xCB\n"
                             "#define K7_PLL_REFDV 0x40\n"
                             "#define K7_PLL_POSTDIV 0x00\n"
                             "#define K7_PLL_FDIV 0x03\n";
    // Shows first that the unchanged header is accepted. Otherwise a fault in this text could be
    // what gets the cases below refused.
    ASSERT_EQ(K7pll({"decode", "--from-header", Write("good.h", good)}).status, 0);

    // The files are written while this list is built. Cutting at the first "#define" leaves the
    // comment block with the family and oscillator, so "nosynr.h" fails on the register and not on
    // the family line. "both.h" is a good header, which leaves the added --family as the reason
    // for the refusal.
    const std::vector<ErrorCase> cases = {
        {{"--from-header", Write("empty.h", "")},
         "no family line: not a header that registers --format c wrote"},
        {{"--from-header", Write("nosynr.h", good.substr(0, good.find("#define")))}, "K7_PLL_SYNR"},
        {{"--from-header", Write("twice.h", good + "#define K7_PLL_REFDV 0x41\n")},
         "K7_PLL_REFDV appears twice"},
        {{"--from-header",
          Write("wide.h", good.substr(0, good.find("#define")) + "#define K7_PLL_SYNR 0x1CB\n"
                                                                 "#define K7_PLL_REFDV 0x40\n"
                                                                 "#define K7_PLL_POSTDIV 0x00\n")},
         "K7_PLL_SYNR '0x1CB'"},
        {{"--from-header",
          Write("family.h", "/*\n *   family      K9\n" + good.substr(good.find(" *   osc")))},
         "unknown family 'K9'"},
        {{"--from-header", PathOf("missing.h")}, "missing.h"},
        {{"--from-header", dir_.string()}, "is a directory"},
        {{"--from-header", Write("both.h", good), "--family", "K7RA"}, "not both"},
    };
    for (const auto& c : cases) {
        ExpectOneLineError("decode", c);
    }
}

// C reads 010 as 8 and takes any blanks in a #define; an FDIV the header
// defines must be the one the setting gives.
TEST_F(CliDecodeHeader, ReadsTheHeaderAsCDoes) {
    // Position 1254 is the 48 MHz setting 0xCB, 0x40, 0x00 with FDIV 0x03; the replacements below
    // look for these exact defines.
    const auto header =
        K7pll({"registers", "--family", "K7RA", "--osc", "4", "--index", "1254", "--format", "c"});
    ASSERT_EQ(header.status, 0) << header.err;
    // Returns the exported header with the first `from` replaced. It works on a copy, so each case
    // starts from the unchanged export.
    const auto with = [&](const std::string& from, const std::string& to) {
        auto text = header.out;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // replace would throw std::out_of_range at npos. With the text returned as it was, the
        // failed EXPECT above names what was not found and the test goes on.
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        std::string what;
        std::string text;
        int status;
        std::map<std::string, std::string> fields;
    };
    // The VCO stays at 96 MHz throughout. POSTDIV 010 is 8, so the bus is 96 / 16 / 2 = 3 MHz;
    // read as decimal 10 it would be 2.4. POSTDIV 0x1F gives 96 / 62 / 2, about 0.77 MHz, where no
    // FDIV exists: a header that defines one then disagrees, and a header without one is right.
    // Above 1 MHz it is the other way round, and a missing FDIV counts as a broken limit.
    const std::vector<Case> cases = {
        {"octal POSTDIV",
         with("#define K7_PLL_POSTDIV 0x00", "#define K7_PLL_POSTDIV 010"),
         0,
         {{"post", "0x08"}, {"bus", "3.00000"}, {"limits", "inside"}}},
        {"tab and blanks",
         with("#define K7_PLL_SYNR", "#  define\tK7_PLL_SYNR "),
         0,
         {{"syn", "0xCB"}, {"limits", "inside"}}},
        {"FDIV differs",
         with("#define K7_PLL_FDIV 0x03", "#define K7_PLL_FDIV 0x0F"),
         1,
         {{"limits", "outside"}, {"breaks", "FDIV 0x0F given, but the setting gives 0x03"}}},
        {"FDIV where there is none",
         with("#define K7_PLL_POSTDIV 0x00", "#define K7_PLL_POSTDIV 0x1F"),
         1,
         {{"fdiv", "N/A"},
          {"breaks", "FDIV 0x03 given, but the setting has none (N/A: a bus clock below 1 MHz)"}}},
        {"no FDIV define",
         with("#define K7_PLL_FDIV 0x03\n", ""),
         1,
         {{"limits", "outside"},
          {"breaks",
           "no FDIV given (no K7_PLL_FDIV), but the setting gives 0x03: it cannot be compared"}}},
        {"no FDIV define below 1 MHz",
         with("#define K7_PLL_POSTDIV 0x00\n#define K7_PLL_FDIV 0x03\n",
              "#define K7_PLL_POSTDIV 0x1F\n"),
         0,
         {{"fdiv", "N/A"}, {"limits", "inside"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = K7pll({"decode", "--from-header", Write("h.h", c.text), "--format", "tsv"});
        EXPECT_EQ(r.status, c.status) << r.err;
        // Not const, because operator[] adds a missing name as an empty text. That still fails
        // below, as no value expected in this table is empty.
        auto row = DecodeRow(r.out);
        for (const auto& [name, value] : c.fields) {
            EXPECT_EQ(row[name], value) << name;
        }
    }
}

using CliFileStatus = TempDirTest;

// One rule for the files that the tool is named. The file it reads (decode's
// header): 2 when the name gives no readable file, 3 for a read error on a
// file that is there. The file add writes: 2 for an empty name, 3 for
// whatever keeps the value from being written. A FIFO without a writer must
// not hold either.
TEST_F(CliFileStatus, FileNamesFollowOneRule) {
    // No exit status the cases expect, so it can mark a path on which add must not be started.
    constexpr int kNotRun = -1;
    // One path given to both subcommands, with the exit status of each and a piece of the error
    // text it must print.
    struct Case {
        std::string what;
        std::string path;
        int decode;
        std::string decodeSays;
        int add;
        std::string addSays;
    };
    // Takes the wording from the C library the test runs with instead of fixing it here. The copy
    // into a string matters, since a later strerror call may overwrite the buffer.
    const auto error = [](int e) { return std::string(std::strerror(e)); };
#ifdef _WIN32
    const auto tooLong = error(ENOENT); // what Windows' runtime says
#else
    const auto tooLong = error(ENAMETOOLONG);
#endif
    // Serves as the "directory" in the path plain/x below; its four bytes are counted again at the
    // end.
    std::ofstream(PathOf("plain")) << "text";
    // A missing file is an error for decode but not for add, which creates it, hence the 0 with no
    // text. A name of 5000 characters is expected to be shortened to "..." in the message.
    std::vector<Case> cases = {
        {"missing", PathOf("missing"), 2,
         "--from-header '" + PathOf("missing") + "': " + error(ENOENT), 0, ""},
        {"empty name", "", 2, "--from-header '': " + error(ENOENT), 2,
         "add: --custom-file is empty; it takes the name of the file to add to"},
        {"directory", dir_.string(), 2, " is a directory, not a regular file", 3, error(EISDIR)},
        {"name too long", PathOf(std::string(5000, 'a')), 2, "...': " + tooLong, 3,
         "...: " + tooLong},
    };
#ifndef _WIN32 // FIFOs, devices, links and a file as a directory are POSIX's
    // Nobody opens the other end, so a plain blocking open for reading or writing would wait here
    // without end instead of failing.
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0) << error(errno);
    // The relative target is looked up in the link's own directory, so the link points to itself
    // and following it gives ELOOP.
    std::filesystem::create_symlink("loop", PathOf("loop"));
    cases.insert(
        cases.end(),
        {
            {"file in the way", PathOf("plain/x"), 2, ": " + error(ENOTDIR), 3, error(ENOTDIR)},
            {"FIFO", PathOf("fifo"), 2, " is a FIFO, not a regular file", 3, "not a regular file"},
            {"device", "/dev/null", 2, " is a character device, not a regular file", 3,
             "not a regular file"},
            {"symlink loop", PathOf("loop"), 2, ": " + error(ELOOP), 3, error(ELOOP)},
        });
    // Files of the system's settings, which a write would change (this
    // thread's name here), are refused as devices are.
    if (std::filesystem::exists("/proc/self/comm")) {
        // The file can be read, so decode gets as far as its content and finds no family line. The
        // refusal by kind of file is for add alone. The same goes for the sys file below.
        cases.push_back({"proc file", "/proc/self/comm", 2, "no family line", 3,
                         "a file of the proc file system, not a regular file"});
    }
    if (std::filesystem::exists("/sys/kernel/uevent_seqnum")) {
        cases.push_back({"sys file", "/sys/kernel/uevent_seqnum", 2, "no family line", 3,
                         "a file of the sys file system, not a regular file"});
    }
    // Opens, and every read at offset 0 fails. An add there would write into
    // this process's own memory.
    if (std::filesystem::exists("/proc/self/mem")) {
        cases.push_back(
            {"read error", "/proc/self/mem", 3, "cannot read '/proc/self/mem': ", kNotRun, ""});
    }
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // decode has to run before add: for the missing name add creates the file, and decode
        // would then find one.
        const auto decode = K7pll({"decode", "--from-header", c.path});
        EXPECT_EQ(decode.status, c.decode) << decode.err;
        EXPECT_EQ(decode.out, "");
        // One line is required whatever the path, the very long name included. ASSERT ends the
        // whole test here, so later cases are not run after such a failure.
        ASSERT_EQ(Lines(decode.err).size(), 1u) << decode.err;
        EXPECT_NE(decode.err.find(c.decodeSays), std::string::npos) << decode.err;
        if (c.add == kNotRun) {
            continue;
        }
        const auto add = K7pll({"add", "13.9", "--custom-file", c.path});
        EXPECT_EQ(add.status, c.add) << add.err;
        if (c.add == 0) {
            EXPECT_EQ(add.err, "");
        } else {
            EXPECT_EQ(add.out, "");
            ASSERT_EQ(Lines(add.err).size(), 1u) << add.err;
            EXPECT_NE(add.err.find(c.addSays), std::string::npos) << add.err;
        }
    }
    // Still the four bytes of "text": the refused add to plain/x has not touched the file that
    // stood in its way.
    EXPECT_EQ(std::filesystem::file_size(PathOf("plain")), 4u);
}

// A suite of its own, since its parameter is a list of arguments with an expected piece of error
// text and not a row of figures.
class CliDecodeError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CliDecodeError, ExitsTwoWithOneLine) {
    ExpectOneLineError("decode", GetParam());
}

// Family, oscillator and the other two bytes are ones that decode accepts elsewhere in these
// tests, so the error can come from SYNR alone.
std::vector<std::string> WithSynr(const std::string& synr) {
    return Bytes("K7RA", "4", synr, "0x40", "0");
}

// 256 and 0x100 are the first value too large for a byte, in both notations. 5.0 and 1e2 are
// numbers but not spellings of a byte, and 0x4O ends in the letter O. The tab is expected as a
// blank in the quoted value, so the message has no control character in it. The last two cases
// show that the options still needed are named together in one message, and those already given
// are left out.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliDecodeError,
    ::testing::Values(ErrorCase{WithSynr("+5"), "--synr '+5' has a sign"},
                      ErrorCase{WithSynr("-1"), "--synr '-1' has a sign"},
                      ErrorCase{WithSynr(" 5"), "--synr ' 5' holds a blank"},
                      ErrorCase{WithSynr("5 "), "--synr '5 ' holds a blank"},
                      ErrorCase{WithSynr("\t5"), "--synr ' 5' holds a control character"},
                      ErrorCase{WithSynr(""), "--synr is empty"},
                      ErrorCase{WithSynr("0x"), "--synr '0x' is not a byte"},
                      ErrorCase{WithSynr("256"), "--synr '256' is above 255"},
                      ErrorCase{WithSynr("0x100"), "--synr '0x100' is above 255"},
                      ErrorCase{WithSynr("0xG1"), "--synr '0xG1' is not a byte"},
                      ErrorCase{WithSynr("5.0"), "--synr '5.0' is not a byte"},
                      ErrorCase{WithSynr("1e2"), "--synr '1e2' is not a byte"},
                      ErrorCase{Bytes("K7RA", "4", "3", "0x4O", "0"), "--refdv '0x4O'"},
                      ErrorCase{Bytes("K7RA", "4", "3", "0x40", "0x-1"), "--postdiv"},
                      ErrorCase{Bytes("K9", "4", "3", "0x40", "0"), "unknown family 'K9'"},
                      ErrorCase{Bytes("K7RA", "-4", "3", "0x40", "0"), "--osc"},
                      ErrorCase{{"--family", "K7RA", "--osc", "4", "--synr", "3"},
                                "decode needs --refdv, --postdiv"},
                      ErrorCase{{}, "decode needs --family, --osc, --synr, --refdv, --postdiv"}));

} // namespace
} // namespace k7::cli::test
