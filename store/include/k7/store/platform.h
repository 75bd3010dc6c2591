// SPDX-License-Identifier: MIT
#pragma once
// The few system calls the store and the tool make on files, one small set
// per platform (platform_posix.cpp, platform_windows.cpp). For the store and
// the tool only: no interface for other programs.
//
// Opens are non-blocking on POSIX so that a FIFO under the file's name can
// neither stall a read nor a write; callers check that the descriptor is a
// regular file right after the open, which also closes the gap after any
// name check. Appends go through the system's append mode (the format's
// "ab"), so that a file the user made append-only still takes values.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace k7::platform {

// errno as an error code: the open and read calls below set it on failure.
std::error_code LastErrno();

int OpenForReading(const std::filesystem::path& file);
int OpenExistingForAppending(const std::filesystem::path& file);
// Creates the file when missing, through a dangling symbolic link as well.
int CreateForAppending(const std::filesystem::path& file);
bool MakeBlocking(int fd);
// 1 for a regular file (with its size), 0 for anything else, -1 on error.
int StatRegular(int fd, std::int64_t& size);
// "proc" or "sys" for a file of the kernel's pseudo-file systems, whose files
// are the system's settings (writing to one changes them), else nothing.
std::optional<std::string_view> PseudoFileSystem(const std::filesystem::path& file);
std::optional<std::string_view> PseudoFileSystem(int fd);
// Whether the name still gives the open file (the same device and inode):
// it may have been renamed over while the caller waited.
bool IsFileOfName(int fd, const std::filesystem::path& file);
// Reads up to `n` bytes at `at`, or from the current position: the count,
// 0 at the end, -1 on error.
long ReadAt(int fd, std::int64_t at, unsigned char* buf, unsigned n);
long Read(int fd, unsigned char* buf, unsigned n);

std::error_code Write(int fd, const unsigned char* data, unsigned size, unsigned& written);
std::error_code Sync(int fd);
std::error_code SyncDirectory(const std::filesystem::path& directory);
std::error_code Truncate(int fd, std::int64_t size);
std::error_code Close(int fd);

enum class LockState { Held, Busy, Failed };

// Takes an exclusive lock on the whole file, waiting up to `wait` for
// another program's (on POSIX of either kind, a record lock or a lock of
// the open file); `reason` says why on Failed. Closing the descriptor
// releases the lock on POSIX; Unlock releases it where that is needed.
LockState LockWithin(int fd, std::chrono::milliseconds wait, std::string& reason);
void Unlock(int fd);

// Tries for another program's lock in short steps up to the bound, so that a
// lock nobody releases cannot freeze the caller.
template <typename TryLock>
LockState PollLock(int fd, std::chrono::milliseconds wait, std::string& reason, TryLock tryLock) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    for (;;) {
        const LockState state = tryLock(fd, reason);
        if (state != LockState::Busy) {
            return state;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            return LockState::Busy;
        }
        std::this_thread::sleep_for(
            std::min<Clock::duration>(std::chrono::milliseconds(10), deadline - now));
    }
}

// Owns a descriptor and closes it.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            Close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// After a failed add that created the file: removes it when it is still
// empty and still the file of its name, and closes `fd`, releasing its lock.
// POSIX removes it under the lock, then closes. Windows removes no file
// that is open: there the file is closed first, then opened again with no
// sharing, which no other program can hold or take meanwhile, and removed
// through that handle when it is still the same empty file.
void CloseAndRemoveIfEmpty(Descriptor& fd, const std::filesystem::path& file);

} // namespace k7::platform
