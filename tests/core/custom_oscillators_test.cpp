// SPDX-License-Identifier: MIT
// The rules of the user's oscillators over bytes and tables, with no file:
// the store's tests check the same rules through real files.
#include "k7/core/custom_oscillators.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace k7 {
namespace {

using Bytes = std::vector<unsigned char>;

// Checks user oscillators held as 4-byte little-endian singles, where a value's position modulo
// 100 picks its table entry, so later values overwrite earlier ones. The tests follow the data:
// encoding one value, choosing which tail of the bytes to load, filling the table, judging a new
// value, and explaining why bytes do not look like an oscillator file. Bits exposes a float's
// representation so that NaN and -0 compare exactly. Numbered and ItemBytes build the inputs, the
// latter through the encoder that the first test pins down.
std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Value k is k + 1, written byte by byte so that the test does not lean on
// the encoder it checks.
Bytes Numbered(std::size_t count, std::size_t stray = 0) {
    Bytes out;
    for (std::size_t k = 0; k < count; ++k) {
        const auto bits = Bits(static_cast<float>(k + 1));
        // Low byte first: 3.0f is 0x40400000 and comes out as 00 00 40 40.
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<unsigned char>(bits >> shift));
        }
    }
    // With fewer than four stray bytes there is no further whole value, so a loader must ignore
    // them; 0xff makes them show up if they are read.
    out.insert(out.end(), stray, 0xff);
    return out;
}

TEST(CustomOscillatorItems, LittleEndianSingles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        OscillatorItem bytes;
    };
    const Case cases[] = {
        {3.0f, {0x00, 0x00, 0x40, 0x40}},    {-0.5f, {0x00, 0x00, 0x00, 0xbf}},
        {12.288f, {0xa6, 0x9b, 0x44, 0x41}}, {-0.0f, {0x00, 0x00, 0x00, 0x80}},
        {nan, {0x00, 0x00, 0xc0, 0x7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value);
        EXPECT_EQ(EncodeOscillatorItem(c.value), c.bytes);
        // Compared as bits because NaN never equals itself and -0 equals 0, so a float comparison
        // would fail on the one and miss a lost sign on the other.
        EXPECT_EQ(Bits(DecodeOscillatorItem(c.bytes)), Bits(c.value));
    }
}

// Only the last 100 whole values are kept; positions far beyond 2^32 values
// must not wrap.
TEST(CustomOscillatorLoad, LastHundredWholeValues) {
    struct Case {
        std::uint64_t bytes;
        std::uint64_t first, count;
    };
    // At four bytes each this is 2^36 + 8 bytes, so both the byte length and the value position
    // need more than 32 bits.
    constexpr std::uint64_t kHuge = (std::uint64_t{1} << 34) + 2; // values
    const Case cases[] = {
        {0, 0, 0},     {3, 0, 0},        {4, 0, 1},
        {399, 0, 99},  {400, 0, 100},    {403, 0, 100},
        {404, 1, 100}, {1000, 150, 100}, {kHuge * 4 + 3, kHuge - 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
        // For 1000 bytes there are 250 whole values, so loading starts at value 150, byte 600. For
        // 403 bytes the three strays do not count and all 100 values stay.
        const auto items = LoadedItemsOf(c.bytes);
        EXPECT_EQ(items.First, c.first);
        EXPECT_EQ(items.Count, c.count);
        EXPECT_EQ(items.ByteOffset(), c.first * 4);
        EXPECT_EQ(items.ByteCount(), c.count * 4);
    }

    const Bytes two = Numbered(2, 3);
    CustomOscillatorTable expected{};
    // 2^34 mod 100 is 84, so the two values land in entries 84 and 85; a position cut to 32 bits
    // would be 0 and put them in entries 0 and 1.
    expected[(kHuge - 2) % 100] = 1.0f;
    expected[(kHuge - 1) % 100] = 2.0f;
    EXPECT_EQ(TableFromItems(kHuge - 2, two), expected);
}

// The table must be the one that reading every value in order gives.
TEST(CustomOscillatorLoad, TableIsThatOfReadingEveryValue) {
    // The counts cover no values, a partly filled table, an exactly full one, and wrapping. With
    // 101 values entry 0 holds 101; with 250, entries 0 to 49 hold 201 to 250 and entries 50 to 99
    // hold 151 to 200.
    for (std::size_t count : {0u, 3u, 100u, 101u, 250u}) {
        for (std::size_t stray : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << count << " values + " << stray << " bytes");
            CustomOscillatorTable expected{};
            for (std::size_t p = 0; p < count; ++p) {
                expected[p % 100] = static_cast<float>(p + 1);
            }
            EXPECT_EQ(TableFromBytes(Numbered(count, stray)), expected);
        }
    }
}

// A keeper may hand over only a file's last bytes; they must reach back to
// the first value a load keeps, and the values come out whole.
TEST(CustomOscillatorLoad, ValuesFoundInTheFilesTail) {
    const Bytes file = Numbered(157, 3); // a load keeps values 58 to 157
    const std::size_t kept = 57 * 4;
    struct Case {
        std::size_t from; // where the tail starts in the file
        bool found;
    };
    const Case cases[] = {
        {0, true}, {kept - 1, true}, {kept, true}, {kept + 1, false}, {file.size(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tail from byte " << c.from);
        const auto bytes = LoadedBytesOfTail(file.size(), std::span(file).subspan(c.from));
        ASSERT_EQ(bytes.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(Bytes(bytes->begin(), bytes->end()),
                      Bytes(file.begin() + kept, file.begin() + kept + 400));
        }
    }
    // Longer than the file it is said to end.
    const Bytes more(8, 0);
    EXPECT_FALSE(LoadedBytesOfTail(4, more));
    EXPECT_EQ(LoadedBytesOfTail(0, {})->size(), 0u);
}

// What a keeper of the table holds: loaded again it gives the same table,
// and a short sequence from position 0 is itself.
TEST(CustomOscillatorLoad, TableOrderedItemsLoadAgainAsTheyWere) {
    struct Case {
        std::uint64_t first;
        std::size_t count;
        std::size_t filled; // table entries that receive a value
    };
    const Case cases[] = {{0, 0, 0},      {0, 3, 3},  {0, 100, 100},
                          {57, 100, 100}, {98, 5, 5}, {0, 157, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " values from " << c.first);
        const Bytes items = Numbered(c.count);
        const auto ordered = TableOrderedItems(c.first, items);
        EXPECT_EQ(ordered.size(), c.filled * 4);
        // Entry e holds the last value k with (first + k) mod 100 = e.
        Bytes expected;
        for (std::uint64_t e = 0; e < 100; ++e) {
            for (std::size_t k = c.count; k-- > 0;) {
                if ((c.first + k) % 100 == e) {
                    expected.insert(expected.end(), items.begin() + 4 * k,
                                    items.begin() + 4 * k + 4);
                    break;
                }
            }
        }
        EXPECT_EQ(ordered, expected);
        if (c.first == 0 && c.count <= 100) {
            EXPECT_EQ(ordered, items);
        }
    }
}

TEST(CustomOscillatorAdd, RuleOutcomes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CustomOscillatorTable lastEntryOnly{};
    // The 99 entries before it are 0, so a search that stops at the first 0, or one entry short of
    // the end, would miss this value.
    lastEntryOnly[99] = 30.5f;
    struct Case {
        const char* name;
        float value;
        CustomOscillatorTable loaded;
        AddOutcome outcome;
    };
    // The rows fix the order of the tests: range, then standard list, then loaded table. A 0 is
    // refused by range before it could match an empty entry. NaN fails every comparison, so a
    // check asking only whether the value is below 2 or above 50 would let it through. Matching is
    // by value, not by displayed text, which is why 19.4476 is added.
    const Case cases[] = {
        {"just below 2", 1.9999f, {}, AddOutcome::OutOfRange},
        {"just above 50", 50.0001f, {}, AddOutcome::OutOfRange},
        {"dialog's start value 0", 0.0f, {}, AddOutcome::OutOfRange},
        {"NaN", nan, {}, AddOutcome::OutOfRange},
        {"infinity", inf, {}, AddOutcome::OutOfRange},
        {"range is tested before the loaded table", 1.5f, {1.5f}, AddOutcome::OutOfRange},
        {"lower bound, a standard crystal", 2.0f, {}, AddOutcome::InStandardList},
        {"upper bound, a standard crystal", 50.0f, {}, AddOutcome::InStandardList},
        {"12.288", 12.288f, {}, AddOutcome::InStandardList},
        {"standard list is tested before the loaded table",
         12.288f,
         {12.288f},
         AddOutcome::InStandardList},
        {"loaded", 30.5f, {7.25f, 30.5f}, AddOutcome::AlreadyDefined},
        {"loaded behind a 0", 30.5f, {12.75f, 0.0f, 30.5f}, AddOutcome::AlreadyDefined},
        {"loaded in the last entry", 30.5f, lastEntryOnly, AddOutcome::AlreadyDefined},
        {"3", 3.0f, {}, AddOutcome::Added},
        {"49.9999", 49.9999f, {}, AddOutcome::Added},
        {"19.4476, whose text a standard crystal shares", 19.4476f, {}, AddOutcome::Added},
        {"loaded values nearby", 30.5f, {30.4999f, 30.5001f}, AddOutcome::Added},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckNewOscillator(c.value, c.loaded), c.outcome);
    }
    EXPECT_EQ(AddOutcomeMessage(AddOutcome::OutOfRange), "Frequency out of range (2..50MHz)");
    EXPECT_EQ(AddOutcomeMessage(AddOutcome::InStandardList),
              "Frequency allready exists in the list");
    EXPECT_EQ(AddOutcomeMessage(AddOutcome::AlreadyDefined), "Frequency allready defined");
    EXPECT_EQ(AddOutcomeMessage(AddOutcome::Added),
              "New crystal freq. has been added to the end of list.\nRestart the application, "
              "please!");
    EXPECT_EQ(AddOutcomeMessage(AddOutcome::WriteFailed), "");
}

// Every value an add stores lies from 2 to 50 MHz: anything else among the
// values a load keeps says the bytes are something else.
// The values as stored, then `stray` zero bytes.
Bytes ItemBytes(const std::vector<float>& values, std::size_t stray = 0) {
    // Unlike Numbered, this takes arbitrary values, so cases can mix good frequencies with NaN,
    // infinity and negatives.
    Bytes out;
    for (float v : values) {
        const auto item = EncodeOscillatorItem(v);
        out.insert(out.end(), item.begin(), item.end());
    }
    out.insert(out.end(), stray, 0x00);
    return out;
}

TEST(CustomOscillatorAdd, FirstForeignItem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::uint64_t first;
        Bytes items;
        std::optional<std::uint64_t> foreign;
    };
    // The result is a position in the whole sequence, not an index into the given items: with
    // first 40 and the bad value at index 2, it is 42. Only the earliest bad value is reported.
    // Both bounds count as good, and a trailing fragment is ignored. The text row fails at once
    // because "#def" read as a single is about 2.7e23.
    const Case cases[] = {
        {"none", 0, {}, std::nullopt},
        {"bounds and a fragment", 7, ItemBytes({2.0f, 50.0f, 13.9f}, 3), std::nullopt},
        {"NaN first", 0, ItemBytes({nan, 17.3f, -5.0f}), 0},
        {"negative after good ones", 40, ItemBytes({17.3f, 21.9f, -5.0f, nan}), 42},
        {"zero", 0, ItemBytes({13.9f, 0.0f}), 1},
        {"infinity", 5, ItemBytes({inf}), 5},
        {"just outside", 0, ItemBytes({13.9f, 50.0001f}), 1},
        {"text", 0, Bytes{'#', 'd', 'e', 'f', 'i', 'n', 'e', ' '}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstForeignItem(c.first, c.items), c.foreign);
    }
}

// The reason names the file's own byte and value positions, counted over the
// whole file although only the values a load keeps are given.
TEST(CustomOscillatorAdd, ForeignFileReason) {
    std::vector<float> many(100, 13.9f);
    many[57] = 60.0f;
    std::vector<float> lastBad(100, 13.9f);
    lastBad[99] = -2.5f;
    struct Case {
        const char* name;
        std::uint64_t length;
        Bytes kept;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"empty", 0, {}, std::nullopt},
        {"good values", 8, ItemBytes({2.0f, 50.0f}), std::nullopt},
        {"one byte",
         1,
         {},
         "its length, 1 byte, is not a multiple of 4 (1 stray byte): it may not be an "
         "oscillator file"},
        {"a value and three bytes", 7, ItemBytes({13.9f}),
         "its length, 7 bytes, is not a multiple of 4 (3 stray bytes): it may not be an "
         "oscillator file"},
        {"foreign among the last hundred of 103", 412, ItemBytes(many),
         "its 61st value (at byte 240), 60, is not a frequency from 2 to 50 MHz: it may not be "
         "an oscillator file"},
        {"the last of 112", 448, ItemBytes(lastBad),
         "its 112th value (at byte 444), -2.5, is not a frequency from 2 to 50 MHz: it may not "
         "be an oscillator file"},
        // The value as it reads back: not to be taken for 50 MHz, nor for the
        // position.
        {"just above the range", 4, ItemBytes({50.000004f}),
         "its 1st value (at byte 0), 50.000004, is not a frequency from 2 to 50 MHz: it may not "
         "be an oscillator file"},
        {"NaN second", 12, ItemBytes({13.9f, std::numeric_limits<float>::quiet_NaN(), 0.0f}),
         "its 2nd value (at byte 4), NaN, is not a frequency from 2 to 50 MHz: it may not be an "
         "oscillator file"},
        {"infinity third", 12, ItemBytes({13.9f, 3.5f, -std::numeric_limits<float>::infinity()}),
         "its 3rd value (at byte 8), -infinity, is not a frequency from 2 to 50 MHz: it may not "
         "be an oscillator file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ForeignFileReason(c.length, c.kept), c.reason);
    }
}

} // namespace
} // namespace k7
