// SPDX-License-Identifier: MIT
#pragma once
// The user's own oscillators as bytes: how a value is stored, which stored
// values a load keeps, and which new value the add rule takes. Pure rules
// over bytes and tables; whoever keeps the bytes (the store's file, a
// browser's storage) does the keeping and calls these.

#include "k7/core/oscillators.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

inline constexpr std::size_t kOscillatorItemSize = 4;
using OscillatorItem = std::array<unsigned char, kOscillatorItemSize>;

// A value as stored: IEEE 754 single precision, little-endian whatever the
// host is.
OscillatorItem EncodeOscillatorItem(float value);
float DecodeOscillatorItem(std::span<const unsigned char, kOscillatorItemSize> item);

// Value p of the stored sequence (counted from 0) fills table entry p mod 100,
// a later value overwriting an earlier one, so only the last 100 whole values
// can survive a load; a trailing fragment of 1 to 3 bytes carries none.
// These are the values a load reads out of `byteCount` stored bytes.
struct LoadedItems {
    std::uint64_t First; // position of the first of them
    std::uint64_t Count; // at most 100

    std::uint64_t ByteOffset() const { return First * kOscillatorItemSize; }
    std::uint64_t ByteCount() const { return Count * kOscillatorItemSize; }
};
LoadedItems LoadedItemsOf(std::uint64_t byteCount);

// The table from the bytes of consecutive values, the first of them at
// position `first`; entries that receive no value hold 0, bytes after the
// last whole value are ignored.
CustomOscillatorTable TableFromItems(std::uint64_t first, std::span<const unsigned char> items);

// The table of a whole stored sequence.
CustomOscillatorTable TableFromBytes(std::span<const unsigned char> stored);

// The bytes of the values a load keeps of a file of `length` bytes, found in
// `tail`, the file's last bytes: a keeper that holds a huge file reads only
// these. Nothing when `tail` is longer than the file or starts after the
// first of them (LoadedItemsOf(length).ByteOffset()).
std::optional<std::span<const unsigned char>>
LoadedBytesOfTail(std::uint64_t length, std::span<const unsigned char> tail);

// Consecutive values, the first at position `first`, as the bytes of the
// table entries they fill, in table order: loaded again they give the same
// table, and a sequence of at most 100 values from position 0 comes back as
// it was.
std::vector<unsigned char> TableOrderedItems(std::uint64_t first,
                                             std::span<const unsigned char> items);

// The outcomes of an add, the first four the add rule's own; WriteFailed is
// the keeper's, when the value could not be stored.
enum class AddOutcome { OutOfRange, InStandardList, AlreadyDefined, Added, WriteFailed };
// "out-of-range", "in-standard-list", "already-defined", "accepted",
// "write-failed".
std::string_view AddOutcomeName(AddOutcome outcome);

inline constexpr std::string_view kMsgOutOfRange = "Frequency out of range (2..50MHz)";
inline constexpr std::string_view kMsgInStandardList = "Frequency allready exists in the list";
inline constexpr std::string_view kMsgAlreadyDefined = "Frequency allready defined";
inline constexpr std::string_view kMsgAdded =
    "New crystal freq. has been added to the end of list.\nRestart the application, please!";

// The add rule's range, 2 to 50 MHz with both bounds, whatever the family;
// a NaN is outside. Every value an add ever stores lies inside it.
bool InAddRange(float value);

// Steps 1 to 3 of the add rule, in order: out of range, equal to an entry of
// the built-in table, equal to an entry of `loaded` (the table loaded at
// start, zeros included). Added when none applies: the value is then to be
// stored after the others. Comparisons are exact, in single precision.
AddOutcome CheckNewOscillator(float value, std::span<const float, kCustomOscillatorCount> loaded);

// The text the user is shown for one of the first four outcomes; empty for
// WriteFailed, whose text names where and why.
std::string_view AddOutcomeMessage(AddOutcome outcome);

// The position of the first value among `items` (consecutive values, the
// first at position `first`) that no add could have stored, since it is not
// inside the add rule's range: a sign that the bytes are not a list of
// oscillators at all. Nothing when every whole value is inside.
std::optional<std::uint64_t> FirstForeignItem(std::uint64_t first,
                                              std::span<const unsigned char> items);

// Why stored bytes may not be an oscillator file, or nothing when an add may
// append to them: `length` is the whole file's, `kept` the bytes of the values
// a load keeps (LoadedItemsOf(length)). A trailing fragment or a value no add
// could have stored says the file is something else under the name.
std::optional<std::string> ForeignFileReason(std::uint64_t length,
                                             std::span<const unsigned char> kept);

} // namespace k7
