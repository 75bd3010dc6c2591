// SPDX-License-Identifier: MIT
#include "k7/core/custom_oscillators.h"

#include "k7/core/choice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace k7 {
namespace {

// Turns custom oscillator frequencies into 4-byte items and back, and works out which items of a
// stored file fill a fixed-size table. An item's index in the file, modulo the table size, is its
// slot, so in a longer file the later items take over the slots of the earlier ones. LoadedItemsOf
// applies that rule to a length, and the table, tail and file checks build on its result. Nothing
// here does I/O or keeps state: callers pass in lengths and bytes and get back tables, outcomes or
// message text.
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == kOscillatorItemSize,
              "values are stored as IEEE 754 single precision");

constexpr std::uint64_t kTableSize = kCustomOscillatorCount;

// "1st", "2nd", "3rd", "4th", "11th", "21st", "112th".
std::string Ordinal(std::uint64_t n) {
    const auto lastTwo = n % 100;
    const auto last = n % 10;
    // The last two digits are tested first because 11, 12 and 13 end in 1, 2 and 3 but take "th":
    // 112 gives lastTwo 12 and "th", while 22 falls through to "nd".
    const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                         : last == 1                      ? "st"
                         : last == 2                      ? "nd"
                         : last == 3                      ? "rd"
                                                          : "th";
    return std::to_string(n) + suffix;
}

// A stored value as the message shows it: the shortest decimal that reads
// back as it, so that 50.000004 is not taken for 50.
std::string StoredValueText(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-infinity" : "infinity";
    }
    // Negative zero compares equal to 0.0f, so it also shows as "0", and ShortestDecimal is only
    // given positive finite values.
    if (value == 0.0f) {
        return "0";
    }
    return value < 0 ? "-" + ShortestDecimal(-value) : ShortestDecimal(value);
}

} // namespace

// The bytes are assembled by hand rather than copied in host order, so that
// a big-endian host reads and writes the same sequence.
OscillatorItem EncodeOscillatorItem(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Lowest byte first: 50.0f has the bits 0x42480000 and becomes 00 00 48 42.
    return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

float DecodeOscillatorItem(std::span<const unsigned char, kOscillatorItemSize> item) {
    // Each byte is widened before its shift; a plain unsigned char would promote to int, where a
    // top byte of 0x80 or more shifted by 24 reaches the sign bit.
    const std::uint32_t bits = std::uint32_t{item[0]} | std::uint32_t{item[1]} << 8 |
                               std::uint32_t{item[2]} << 16 | std::uint32_t{item[3]} << 24;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Selects the last kTableSize whole items, or all of them when there are fewer. The division drops
// a trailing partial item, so 10 bytes count as 2 items.
LoadedItems LoadedItemsOf(std::uint64_t byteCount) {
    const std::uint64_t count = byteCount / kOscillatorItemSize;
    const std::uint64_t first = count > kTableSize ? count - kTableSize : 0;
    return {first, count - first};
}

// `first` is the file index of the first item passed, not a slot. With three items more than the
// table holds, first is 3: the items fill slots 3 to the end, then the last three wrap to slots 0
// to 2. Slots that get no item stay 0.
CustomOscillatorTable TableFromItems(std::uint64_t first, std::span<const unsigned char> items) {
    CustomOscillatorTable table{};
    const std::size_t whole = items.size() / kOscillatorItemSize;
    for (std::size_t k = 0; k < whole; ++k) {
        table[static_cast<std::size_t>((first + k) % kTableSize)] = DecodeOscillatorItem(
            items.subspan(k * kOscillatorItemSize).first<kOscillatorItemSize>());
    }
    return table;
}

CustomOscillatorTable TableFromBytes(std::span<const unsigned char> stored) {
    const auto loaded = LoadedItemsOf(stored.size());
    return TableFromItems(loaded.First,
                          stored.subspan(static_cast<std::size_t>(loaded.ByteOffset()),
                                         static_cast<std::size_t>(loaded.ByteCount())));
}

std::optional<std::span<const unsigned char>>
LoadedBytesOfTail(std::uint64_t length, std::span<const unsigned char> tail) {
    const auto loaded = LoadedItemsOf(length);
    // The size test comes first so that the unsigned subtraction cannot wrap. The second test
    // rejects a tail that starts after the first byte to load.
    if (tail.size() > length || length - tail.size() > loaded.ByteOffset()) {
        return std::nullopt;
    }
    // Bytes of the tail that precede the loaded part: a tail starting at byte 100 with an offset
    // of 108 skips 8.
    const auto skip = loaded.ByteOffset() - (length - tail.size());
    return tail.subspan(static_cast<std::size_t>(skip),
                        static_cast<std::size_t>(loaded.ByteCount()));
}

std::vector<unsigned char> TableOrderedItems(std::uint64_t first,
                                             std::span<const unsigned char> items) {
    // Pointers into `items`, one per slot; null marks a slot without an item, which a stored value
    // of 0 could not be told from otherwise.
    std::array<const unsigned char*, kCustomOscillatorCount> entries{};
    const std::size_t whole = items.size() / kOscillatorItemSize;
    for (std::size_t k = 0; k < whole; ++k) {
        entries[static_cast<std::size_t>((first + k) % kTableSize)] =
            items.data() + k * kOscillatorItemSize;
    }
    std::vector<unsigned char> ordered;
    ordered.reserve(std::min<std::size_t>(whole, kCustomOscillatorCount) * kOscillatorItemSize);
    // Walking the slots in order undoes the wrap and closes the gaps of empty slots, so the result
    // can be shorter than a full table.
    for (const auto* entry : entries) {
        if (entry != nullptr) {
            ordered.insert(ordered.end(), entry, entry + kOscillatorItemSize);
        }
    }
    return ordered;
}

std::string_view AddOutcomeName(AddOutcome outcome) {
    switch (outcome) {
    case AddOutcome::OutOfRange:
        return "out-of-range";
    case AddOutcome::InStandardList:
        return "in-standard-list";
    case AddOutcome::AlreadyDefined:
        return "already-defined";
    // CheckNewOscillator returns Added before anything has been written, so this name also stands
    // for a value that has merely passed the checks.
    case AddOutcome::Added:
        return "accepted";
    case AddOutcome::WriteFailed:
        break;
    }
    return "write-failed";
}

// Written as "not outside" so that a NaN, which is no frequency, is outside.
bool InAddRange(float value) {
    return value >= 2.0f && value <= 50.0f;
}

// The range test must come first: it stops NaN, and it keeps a value of 0 from matching the zeros
// of unfilled slots in `loaded`. The later comparisons are exact, so a float one step away from a
// listed crystal counts as new.
AddOutcome CheckNewOscillator(float value, std::span<const float, kCustomOscillatorCount> loaded) {
    if (!InAddRange(value)) {
        return AddOutcome::OutOfRange;
    }
    if (std::find(StandardCrystals.begin(), StandardCrystals.end(), value) !=
        StandardCrystals.end()) {
        return AddOutcome::InStandardList;
    }
    if (std::find(loaded.begin(), loaded.end(), value) != loaded.end()) {
        return AddOutcome::AlreadyDefined;
    }
    return AddOutcome::Added;
}

std::string_view AddOutcomeMessage(AddOutcome outcome) {
    switch (outcome) {
    case AddOutcome::OutOfRange:
        return kMsgOutOfRange;
    case AddOutcome::InStandardList:
        return kMsgInStandardList;
    case AddOutcome::AlreadyDefined:
        return kMsgAlreadyDefined;
    case AddOutcome::Added:
        return kMsgAdded;
    // This outcome has no fixed text here and yields an empty view.
    case AddOutcome::WriteFailed:
        break;
    }
    return {};
}

// Returns the item's index in the whole file, not in `items`. A stored 0 is foreign too, being
// below 2.
std::optional<std::uint64_t> FirstForeignItem(std::uint64_t first,
                                              std::span<const unsigned char> items) {
    const std::size_t whole = items.size() / kOscillatorItemSize;
    for (std::size_t k = 0; k < whole; ++k) {
        const float value = DecodeOscillatorItem(
            items.subspan(k * kOscillatorItemSize).first<kOscillatorItemSize>());
        if (!InAddRange(value)) {
            return first + k;
        }
    }
    return std::nullopt;
}

// `kept` must begin at the item LoadedItemsOf(length) names as First, or the reported positions
// are wrong. Items before that one are not examined.
std::optional<std::string> ForeignFileReason(std::uint64_t length,
                                             std::span<const unsigned char> kept) {
    if (const auto stray = length % kOscillatorItemSize; stray != 0) {
        // Whatever the stray bytes are, they are not ours to drop, and a
        // value written after them would sit off its 4-byte slot.
        return "its length, " + std::to_string(length) + (length == 1 ? " byte" : " bytes") +
               ", is not a multiple of 4 (" + std::to_string(stray) +
               (stray == 1 ? " stray byte" : " stray bytes") +
               "): it may not be an oscillator file";
    }
    const auto first = LoadedItemsOf(length).First;
    if (const auto position = FirstForeignItem(first, kept)) {
        // The position counts from the start of the file, `at` from the start of `kept`: with
        // first 3 and position 5, the value is read at kept byte 8 and reported as the 6th value,
        // at byte 20.
        const auto at = static_cast<std::size_t>(*position - first) * kOscillatorItemSize;
        const float value = DecodeOscillatorItem(kept.subspan(at).first<kOscillatorItemSize>());
        return "its " + Ordinal(*position + 1) + " value (at byte " +
               std::to_string(*position * kOscillatorItemSize) + "), " + StoredValueText(value) +
               ", is not a frequency from 2 to 50 MHz: it may not be an oscillator file";
    }
    return std::nullopt;
}

} // namespace k7
