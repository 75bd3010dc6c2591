// SPDX-License-Identifier: MIT
#include "store_test_support.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <functional>

namespace k7::test {
namespace {

using StoreLoad = StoreTest;

const CustomOscillatorTable kEmpty{};

TEST_F(StoreLoad, MissingOrEmptyFileGivesAllZero) {
    EXPECT_EQ(LoadCustomOscillators(file_), kEmpty);
    WriteBytes(file_, {});
    EXPECT_EQ(LoadCustomOscillators(file_), kEmpty);
}

TEST_F(StoreLoad, ReadsLittleEndianSinglesWhateverTheirValue) {
    WriteBytes(file_, {0x00, 0x00, 0x40, 0x40,   // 3
                       0x00, 0x00, 0x00, 0xbf,   // -0.5
                       0xa6, 0x9b, 0x44, 0x41}); // 12.288
    CustomOscillatorTable expected{};
    expected[0] = 3.0f;
    expected[1] = -0.5f;
    expected[2] = 12.288f;
    EXPECT_EQ(LoadCustomOscillators(file_), expected);
}

// Value k of the file lands in entry k mod 100, a later one overwriting.
TEST_F(StoreLoad, PositionModHundredDecidesTheEntry) {
    struct Run {
        std::size_t firstEntry, lastEntry;
        float firstValue; // value number, counted from 1, in firstEntry
    };
    struct Case {
        int count;
        std::vector<Run> runs; // entries outside every run stay 0
    };
    const Case cases[] = {
        {3, {{0, 2, 1}}},
        {100, {{0, 99, 1}}},
        {101, {{0, 0, 101}, {1, 99, 2}}},
        {250, {{0, 49, 201}, {50, 99, 151}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " values");
        WriteBytes(file_, LeBytes(Numbered(c.count)));
        CustomOscillatorTable expected{};
        for (const Run& r : c.runs)
            for (std::size_t e = r.firstEntry; e <= r.lastEntry; ++e)
                expected[e] = r.firstValue + static_cast<float>(e - r.firstEntry);
        EXPECT_EQ(LoadCustomOscillators(file_), expected);
    }
}

// Only the last 100 whole values are read, found from the file's length;
// the table must be the one that reading every value in order gives.
TEST_F(StoreLoad, TableIsThatOfReadingEveryValueWhateverTheStrayBytes) {
    for (int count : {0, 3, 100, 101, 250}) {
        for (std::size_t stray : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << count << " values + " << stray << " bytes");
            Bytes bytes = LeBytes(Numbered(count));
            bytes.insert(bytes.end(), stray, 0xff);
            WriteBytes(file_, bytes);
            CustomOscillatorTable expected{};
            const auto values = Numbered(count);
            for (std::size_t p = 0; p < values.size(); ++p)
                expected[p % expected.size()] = values[p];
            EXPECT_EQ(LoadCustomOscillators(file_), expected);
        }
    }
}

// Positions past 2^32 values: the arithmetic that finds the last values must
// not wrap. The file is sparse, so its zeros cost no disk.
TEST_F(StoreLoad, HugeSparseFileGivesItsLastValues) {
    constexpr std::uintmax_t kValues = (std::uintmax_t{1} << 34) + 2; // entries 84 and 85
    { std::ofstream out(file_, std::ios::binary); }
    std::error_code ec;
    std::filesystem::resize_file(file_, (kValues - 2) * 4, ec);
    if (ec)
        GTEST_SKIP() << "no sparse file of 64 GiB here: " << ec.message();
    {
        std::ofstream out(file_, std::ios::binary | std::ios::app);
        const Bytes tail = LeBytes(std::vector<float>{7.25f, 30.5f});
        out.write(reinterpret_cast<const char*>(tail.data()), 8);
        out.write("\x01\x02", 2); // stray bytes
        ASSERT_TRUE(out.good());
    }
    CustomOscillatorTable expected{}; // the sparse part reads as zeros
    expected[(kValues - 2) % 100] = 7.25f;
    expected[(kValues - 1) % 100] = 30.5f;
    EXPECT_EQ(LoadCustomOscillators(file_), expected);
}

// A device such as /dev/full would feed zeros forever and a FIFO without a
// writer would block the open or the read: neither may be read.
TEST_F(StoreLoad, NonRegularFileCountsAsMissing) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"directory", [](const auto& p) { std::filesystem::create_directory(p); }},
#ifndef _WIN32 // Windows has neither FIFOs nor these devices in its file system
        {"FIFO",
         [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << std::strerror(errno); }},
        {"link to /dev/full",
         [](const auto& p) { std::filesystem::create_symlink("/dev/full", p); }},
        {"link to /dev/zero",
         [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile();
        c.make(file_);
        EXPECT_EQ(LoadCustomOscillators(file_), kEmpty);
    }
}

TEST_F(StoreLoad, LinkToRegularFileIsFollowed) {
    WriteBytes(dir_ / "real.cfg", LeBytes(std::vector<float>{7.25f}));
    std::error_code ec;
    std::filesystem::create_symlink("real.cfg", file_, ec);
#ifdef _WIN32
    if (ec)
        GTEST_SKIP() << "cannot make a symbolic link here: " << ec.message();
#endif
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(LoadCustomOscillators(file_)[0], 7.25f);
}

} // namespace
} // namespace k7::test
