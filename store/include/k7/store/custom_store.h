// SPDX-License-Identifier: MIT
#pragma once
// The user's oscillator file: little-endian float32 values, no header,
// appended one at a time.

#include "k7/core/oscillators.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace k7 {

inline constexpr std::string_view kCustomFileName = "myosc.cfg";

// Reads the file into a 100-entry table: the value at file position p lands
// in entry p mod 100, later values overwriting earlier ones; entries that get
// no value stay 0. A missing, unreadable or non-regular file (a directory, a
// FIFO, a device) leaves the table all zero. Never blocks, never reports.
CustomOscillatorTable LoadCustomOscillators(const std::filesystem::path& file);

enum class AddOutcome { OutOfRange, InStandardList, AlreadyDefined, Added, WriteFailed };

struct AddResult {
    AddOutcome Outcome;
    std::string Message; // the text the user is shown
};

inline constexpr std::string_view kMsgOutOfRange = "Frequency out of range (2..50MHz)";
inline constexpr std::string_view kMsgInStandardList = "Frequency allready exists in the list";
inline constexpr std::string_view kMsgAlreadyDefined = "Frequency allready defined";
inline constexpr std::string_view kMsgAdded =
    "New crystal freq. has been added to the end of list.\nRestart the application, please!";
// Followed by the file name as given, ": " and the system's reason.
inline constexpr std::string_view kMsgWriteFailedPrefix = "Cannot add the frequency to ";

// Tests the value against 2..50 MHz (a NaN is out of range), the built-in
// table and `loaded` (the table read at start, which an add does not change),
// then appends it to `file` under an exclusive lock, first dropping a
// trailing fragment of 1 to 3 bytes. A failed append, or a name that is not a
// regular file, reports WriteFailed with a message naming the file and the
// system's reason, and leaves the file as it was.
AddResult AddCustomOscillator(float value, const CustomOscillatorTable& loaded,
                              const std::filesystem::path& file);

} // namespace k7
