// SPDX-License-Identifier: MIT
#pragma once
// The user's oscillator file: little-endian float32 values, no header,
// appended one at a time.

#include "k7/core/custom_oscillators.h"
#include "k7/core/oscillators.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace k7 {

inline constexpr std::string_view kCustomFileName = "myosc.cfg";

// Builds the 100-entry table by the load rule (TableFromBytes), reading only
// the values that rule keeps, found from the file's length: a huge file loads
// as fast as a small one. A missing, unreadable or non-regular file (a
// directory, a FIFO, a device) leaves the table all zero. Never blocks,
// never reports.
CustomOscillatorTable LoadCustomOscillators(const std::filesystem::path& file);

// Why a load did not read the file, for a face that names the cause.
struct LoadProblem {
    bool Missing = false; // no file under the name
    std::string Reason;   // empty when the file was read
};

// The same, saying in `problem` why the file was not read, if it was not.
CustomOscillatorTable LoadCustomOscillators(const std::filesystem::path& file,
                                            LoadProblem& problem);

struct AddResult {
    AddOutcome Outcome;
    std::string Message; // the text the user is shown
    // Set when the value was added and stays, but something after the save
    // failed (closing the file): worth telling, no reason to take it back.
    std::string Warning;
};

// Followed by the file name as given (control characters blanked), ": " and
// the reason.
inline constexpr std::string_view kMsgWriteFailedPrefix = "Cannot add the frequency to ";
inline constexpr std::string_view kReasonLocked = "locked by another program";

// The operations an add makes on the open file, so that a test can make
// those fail that a local file never fails (a sync, a close, a truncation
// refused). Each returns an empty code on success.
struct StoreFileOps {
    // Appends up to `size` bytes; `written` says how many went.
    std::error_code (*Write)(int fd, const unsigned char* data, unsigned size, unsigned& written);
    std::error_code (*Sync)(int fd);
    std::error_code (*SyncDirectory)(const std::filesystem::path& directory);
    std::error_code (*Truncate)(int fd, std::int64_t size);
    std::error_code (*Close)(int fd);
};

// The real ones.
const StoreFileOps& SystemFileOps();

inline constexpr std::chrono::milliseconds kDefaultLockWait{3000};

struct AddSettings {
    // How long to wait for another program's lock on the file before giving
    // up; zero tries once.
    std::chrono::milliseconds lockWait = kDefaultLockWait;
    const StoreFileOps* ops = nullptr; // null: SystemFileOps()
    // The add rule checked again under the lock, against the table the file
    // then loads: for a caller whose one add stands for a whole start of the
    // calculator (the tool), so that two of them at once cannot both add
    // the same value. A window loads once per session and leaves it off.
    bool checkUnderLock = false;
};

// Runs the add rule's tests (CheckNewOscillator) against `loaded`, the
// table read at start, which an add does not change; then appends the value
// to `file` under an exclusive lock and syncs it to disk before reporting it
// added. WriteFailed, with a message naming the file and the reason, covers a
// name that is not a regular file, a lock held past `lockWait`, a file that
// may not be an oscillator file (its length is not a whole number of values,
// or one of the values a load keeps is not a frequency from 2 to 50 MHz,
// which no add could have stored: nothing is written), and a write or sync
// that fails; the bytes written are then taken back, and a file that refuses
// that is named in the message too. A missing file is created, through a
// dangling symbolic link as well, and the directory that holds it is synced;
// a file the add created and could not fill is removed. A file of the proc
// or sys file systems is refused as a device is. When another file was put
// under the name while the add waited for the lock, the add starts again
// from the open, a few times at most. With `checkUnderLock`, a value the
// file now holds is refused as AlreadyDefined, and nothing is written.
AddResult AddCustomOscillator(float value, const CustomOscillatorTable& loaded,
                              const std::filesystem::path& file, const AddSettings& settings = {});

} // namespace k7
