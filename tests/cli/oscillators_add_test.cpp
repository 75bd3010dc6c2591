// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace k7::cli::test {
namespace {

// Runs the oscillators, add and target subcommands through K7pll and compares exit status, both
// output streams and the bytes left on disk. The custom file they share is a flat run of 4-byte
// little-endian floats, which LittleEndian builds and Bytes reads back. The add tests expect
// status 0 with kAdded on standard output, or a failure with its message on standard error alone:
// 1 for a refused frequency, 2 for bad usage and 3 for a file that cannot be written.
const std::string kAdded =
    "New crystal freq. has been added to the end of list.\nRestart the application, please!\n";
const std::string kOutOfRange = "k7pll: Frequency out of range (2..50MHz)\n";
const std::string kInList = "k7pll: Frequency allready exists in the list\n";
const std::string kDefined = "k7pll: Frequency allready defined\n";

// A file that cannot be opened gives an empty vector rather than an error, so a comparison with
// expected contents fails without a separate check that the file exists.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Shifting the bit pattern puts the low byte first whatever the host's own byte order: 3.0f is
// 0x40400000 and becomes 00 00 40 40.
std::vector<char> LittleEndian(const std::vector<float>& values) {
    std::vector<char> bytes;
    for (const float v : values) {
        std::uint32_t bits = 0;
        // Copying the bytes gets at the bit pattern without the undefined behaviour of reading a
        // float through an integer pointer.
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
        }
    }
    return bytes;
}

using CliOscillators = TempDirTest;

TEST_F(CliOscillators, ListsPerFamilyAndMode) {
    // An empty file: one that is missing would be named on stderr.
    const auto none = PathOf("none.cfg");
    // The braces matter: with parentheses this would declare a stream variable called none instead
    // of creating the file.
    std::ofstream{none};
    struct Case {
        std::vector<std::string> args;
        std::size_t count;
        std::string first, last;
    };
    // Integer-only K7RA gives the whole numbers from 2 to 50, hence 49. The lower-case k7mv checks
    // that the case of a family name does not matter.
    for (const auto& c : {
             Case{{"--family", "K7RA", "--integer-only"}, 49, "2.0000", "50.0000"},
             Case{{"--family", "K7M", "--integer-only"}, 14, "1.0000", "16.0000"},
             Case{{"--family", "K7RA"}, 362, "2.0000", "50.0000"},
             Case{{"--family", "k7mv"}, 103, "1.0000", "16.0000"},
         }) {
        auto args = c.args;
        args.insert(args.begin(), "oscillators");
        args.insert(args.end(), {"--custom-file", none});
        const auto r = K7pll(args);
        ASSERT_EQ(r.status, 0) << Join(args) << r.err;
        EXPECT_EQ(r.err, "");
        const auto lines = Lines(r.out);
        // This has to stop the test on a mismatch, since front() and back() on an empty list are
        // undefined.
        ASSERT_EQ(lines.size(), c.count) << Join(args);
        EXPECT_EQ(lines.front(), c.first);
        EXPECT_EQ(lines.back(), c.last);
    }
}

TEST_F(CliOscillators, CustomValuesFollowInRangeAndFullModeOnly) {
    const auto file = PathOf("mine.cfg");
    // The 0 ends the list, so 7.25 must never show up although it is in range. K7RA then has its
    // 362 table values plus 3 and 12.75, which makes 364.
    const auto bytes = LittleEndian({3.0f, 12.75f, 0.0f, 7.25f});
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the tool opens the file.
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const auto ra = Lines(K7pll({"oscillators", "--family", "K7RA", "--custom-file", file}).out);
    ASSERT_EQ(ra.size(), 364u);
    EXPECT_EQ(ra[362], "3.0000");
    EXPECT_EQ(ra[363], "12.7500"); // nothing after the 0

    const auto m = Lines(K7pll({"oscillators", "--family", "K7M", "--custom-file", file}).out);
    // Only 12.75 may follow the table here. The 3 that K7RA accepted is left out for this family.
    ASSERT_EQ(m.size(), 104u);
    EXPECT_EQ(m.back(), "12.7500");

    // 3.0 is a whole number and in the file, yet integer-only mode still lists just the 49 table
    // values.
    EXPECT_EQ(
        Lines(
            K7pll({"oscillators", "--family", "K7RA", "--integer-only", "--custom-file", file}).out)
            .size(),
        49u);
}

// A --custom-file that cannot be read is named with the cause: target's
// error says it instead of "holds no frequency", and oscillators, which
// still lists the table (status 0), says it on stderr. A missing myosc.cfg
// is the usual case and goes unsaid.
TEST_F(CliOscillators, UnreadableCustomFileIsNamedWithTheCause) {
    struct Case {
        std::string file;
        std::string reason; // empty: nothing said
    };
    std::filesystem::create_directory(PathOf("dir.cfg"));
    // The reasons come from strerror in the test itself, so they follow the platform's wording
    // instead of a fixed text.
    std::vector<Case> cases = {
        {PathOf("missing.cfg"), std::strerror(ENOENT)},
        {PathOf("dir.cfg"), std::strerror(EISDIR)},
    };
#ifndef _WIN32
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here.
    // The tool has to refuse it by its type, or this test would hang.
    ASSERT_EQ(mkfifo(PathOf("fifo.cfg").c_str(), 0600), 0) << std::strerror(errno);
    cases.push_back({PathOf("fifo.cfg"), "not a regular file"});
    if (geteuid() != 0) { // root reads it all the same
        // Four bytes make one complete float, about 12.08, so the permissions are the only thing
        // wrong with this file.
        std::ofstream(PathOf("locked.cfg"), std::ios::binary) << std::string(4, '\x41');
        std::filesystem::permissions(PathOf("locked.cfg"), std::filesystem::perms::none);
        cases.push_back({PathOf("locked.cfg"), std::strerror(EACCES)});
    }
#endif
    // This is the default name, relative to the directory the tests run in. If a file of that name
    // happens to be there, the expected silence and count of 362 would not hold, so the case is
    // dropped.
    if (!std::filesystem::exists("myosc.cfg")) {
        cases.push_back({"myosc.cfg", ""});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto listed = K7pll({"oscillators", "--family", "K7RA", "--custom-file", c.file});
        EXPECT_EQ(listed.status, 0);
        EXPECT_EQ(Lines(listed.out).size(), 362u);
        EXPECT_EQ(listed.err, c.reason.empty() ? ""
                                               : "k7pll: warning: '" + c.file +
                                                     "' was not read: " + c.reason + "\n");
        if (c.reason.empty()) {
            continue;
        }
        // With custom oscillators as the only source, target has nothing left to work with, so the
        // cause that was a warning above becomes an error with status 2.
        const auto target = K7pll({"target", "--family", "K7RA", "--bus", "24", "--oscillators",
                                   "custom", "--custom-file", c.file});
        EXPECT_EQ(target.status, 2);
        EXPECT_EQ(target.out, "");
        EXPECT_EQ(target.err, "k7pll: no candidate oscillators: '" + c.file +
                                  "' was not read: " + c.reason + "\n");
    }
}

class CliAdd : public TempDirTest {
protected:
    // Successive calls within a test work on the same file, so values added earlier count as
    // defined for later ones.
    Outcome Add(const std::string& value) {
        return K7pll({"add", value, "--custom-file", PathOf("myosc.cfg")});
    }
};

TEST_F(CliAdd, EveryNumberGoesToTheAddRule) {
    // The order of the cases matters: 3 must be added before its repeats are refused. 2 and 50 are
    // reported as listed, not out of range, so both bounds are inclusive. 1e39 is too large for a
    // float and 1e5000 for a double as well, yet both are numbers and get the range message. -1
    // and -.5 must be taken as values, not as options.
    struct Case {
        std::string value;
        int status;
        std::string out, err;
    };
    // Each run is a fresh start: the file written by one run is loaded by the next.
    for (const auto& c : {
             Case{"3", 0, kAdded, ""},
             Case{"3", 1, "", kDefined},
             Case{"3.0e0", 1, "", kDefined},
             Case{"49.9999", 0, kAdded, ""},
             Case{"12.288", 1, "", kInList},
             Case{"2", 1, "", kInList},
             Case{"50", 1, "", kInList},
             Case{"1.9999", 1, "", kOutOfRange},
             Case{"50.0001", 1, "", kOutOfRange},
             Case{"0", 1, "", kOutOfRange},
             Case{"-1", 1, "", kOutOfRange},
             Case{"-.5", 1, "", kOutOfRange},
             Case{"1e39", 1, "", kOutOfRange},
             Case{"1e5000", 1, "", kOutOfRange},
             Case{"-1e5000", 1, "", kOutOfRange},
         }) {
        const auto r = Add(c.value);
        EXPECT_EQ(r.status, c.status) << c.value;
        EXPECT_EQ(r.out, c.out) << c.value;
        EXPECT_EQ(r.err, c.err) << c.value;
    }
    // Two accepted values leave exactly 8 bytes, in the order added. The refused runs wrote
    // nothing, and no terminating 0 is stored.
    EXPECT_EQ(Bytes(PathOf("myosc.cfg")), LittleEndian({3.0f, 49.9999f}));
}

TEST_F(CliAdd, TextThatIsNoNumberIsBadUsage) {
    // Text must be a number from end to end, so 1e and 4,5 fail despite their numeric start. inf
    // is refused as text, while 1e5000 above counts as a number out of range.
    for (const std::string value : {"abc", "nan", "inf", "-inf", "", "4,5", "1e", "0x10"}) {
        const auto r = Add(value);
        EXPECT_EQ(r.status, 2) << value;
        EXPECT_EQ(r.out, "") << value;
        EXPECT_EQ(Lines(r.err).size(), 1u) << value << "\n" << r.err;
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"add"}, {"add", "3", "4"}, {"add", "--custom-file"}}) {
        const auto r = K7pll(args);
        EXPECT_EQ(r.status, 2) << Join(args);
        EXPECT_EQ(Lines(r.err).size(), 1u) << Join(args) << "\n" << r.err;
    }
    // Bad usage must be found before the file is opened for writing, or an empty one would be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(PathOf("myosc.cfg")));
}

// The system failed the tool: status 3, one line naming the file, and the
// file as it was.
TEST_F(CliAdd, FailedWriteIsStatusThreeNamingTheFile) {
    struct Case {
        std::string name;      // of the file, in the test directory
        std::string prepare;   // "dir" or the bytes to put in it
        std::string shownName; // as the message shows it
        std::string reason;
    };
    // The text is exactly 30 bytes, seven floats and 2 bytes over, which the expected message
    // spells out. Changing its length means changing the message too.
    const std::string text = "thirty bytes of someone's text";
    for (const auto& c : {
             Case{"myosc.cfg", "dir", "myosc.cfg", std::strerror(EISDIR)},
             Case{"notes.txt", text, "notes.txt",
                  "its length, 30 bytes, is not a multiple of 4 (2 stray bytes): it may not be an "
                  "oscillator file"},
#ifndef _WIN32 // Windows file names hold no control characters
             Case{"a\rb\x1b[2Jc.cfg", "dir", "a b [2Jc.cfg", std::strerror(EISDIR)},
#endif
         }) {
        // The file is created under its raw name, but the message shows each control character as
        // a space, so the carriage return and the escape cannot act on a terminal.
        const auto path = PathOf(c.name);
        if (c.prepare == "dir") {
            std::filesystem::create_directory(path);
        } else {
            std::ofstream(path, std::ios::binary) << c.prepare;
        }
        const auto r = K7pll({"add", "7.25", "--custom-file", path});
        EXPECT_EQ(r.status, 3) << c.name;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "k7pll: Cannot add the frequency to " + PathOf(c.shownName) + ": " +
                             c.reason + "\n");
        if (c.prepare != "dir") {
            EXPECT_EQ(Bytes(path), std::vector<char>(c.prepare.begin(), c.prepare.end()));
        }
    }
}

TEST_F(CliAdd, DefaultFileIsMyoscCfgInTheWorkingDirectory) {
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is put back before the checks below,
    // so that later tests and relative names such as myosc.cfg are not affected.
    std::filesystem::current_path(dir_);
    const auto added = K7pll({"add", "7.25"});
    const auto listed = K7pll({"oscillators", "--family", "K7RA"});
    std::filesystem::current_path(previous);

    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(Bytes(PathOf("myosc.cfg")), LittleEndian({7.25f}));
    EXPECT_EQ(Lines(listed.out).back(), "7.2500");
}

} // namespace
} // namespace k7::cli::test
