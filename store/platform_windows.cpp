// SPDX-License-Identifier: MIT
#include "k7/store/platform.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace k7::platform {
namespace {

// The handle still belongs to the descriptor: closing the descriptor closes it, so it must not be
// closed on its own.
HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}
std::error_code LastWindowsError() {
    // Win32 codes are not errno values, hence the system category. Call this straight after the
    // failure, before another call replaces the code.
    return {static_cast<int>(GetLastError()), std::system_category()};
}

LockState TryLock(int fd, std::string& reason) {
    // Offset 0 with both length halves at their maximum covers bytes appended later too. Unlock
    // must name the same range.
    OVERLAPPED whole{};
    if (LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
        return LockState::Held;
    }
    const DWORD error = GetLastError();
    // Only these codes mean another holder, and PollLock retries on Busy alone; another error ends
    // the wait at once.
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
        return LockState::Busy;
    }
    reason = std::system_category().message(static_cast<int>(error));
    return LockState::Failed;
}

} // namespace

std::error_code LastErrno() {
    return {errno, std::generic_category()};
}

int OpenForReading(const std::filesystem::path& file) {
    // Without _O_BINARY, text mode would alter bytes of the floats that look like line ends or
    // Ctrl-Z.
    return _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
}
int OpenExistingForAppending(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_RDWR | _O_APPEND | _O_BINARY);
}
int CreateForAppending(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool MakeBlocking(int) {
    // No open here is non-blocking, so there is nothing to switch back.
    return true;
}
int StatRegular(int fd, std::int64_t& size) {
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0) {
        return -1;
    }
    size = st.st_size;
    return (st.st_mode & _S_IFMT) == _S_IFREG ? 1 : 0;
}
// No such file systems.
std::optional<std::string_view> PseudoFileSystem(const std::filesystem::path&) {
    return std::nullopt;
}
std::optional<std::string_view> PseudoFileSystem(int) {
    return std::nullopt;
}
// The runtime opens files without FILE_SHARE_DELETE: while one is open, no
// other file can be renamed over its name.
bool IsFileOfName(int, const std::filesystem::path&) {
    return true;
}
long ReadAt(int fd, std::int64_t at, unsigned char* buf, unsigned n) {
    // Unlike pread on POSIX, this moves the file position: a later Read goes on from the end of
    // this one.
    if (_lseeki64(fd, at, SEEK_SET) < 0) {
        return -1;
    }
    return _read(fd, buf, n);
}
long Read(int fd, unsigned char* buf, unsigned n) {
    return _read(fd, buf, n);
}

std::error_code Write(int fd, const unsigned char* data, unsigned size, unsigned& written) {
    const int n = _write(fd, data, size);
    if (n < 0) {
        return LastErrno();
    }
    // A short write counts as success, so callers must compare this count with the size.
    written = static_cast<unsigned>(n);
    return {};
}
std::error_code Sync(int fd) {
    return FlushFileBuffers(HandleOf(fd)) ? std::error_code{} : LastWindowsError();
}
// The directory entry of a new file is metadata, which the file system's
// journal keeps once the file itself has been flushed.
std::error_code SyncDirectory(const std::filesystem::path&) {
    return {};
}
std::error_code Truncate(int fd, std::int64_t size) {
    // Returns its error code directly, so errno is not consulted.
    const errno_t err = _chsize_s(fd, size);
    return err == 0 ? std::error_code{} : std::error_code{err, std::generic_category()};
}
std::error_code Close(int fd) {
    return _close(fd) == 0 ? std::error_code{} : LastErrno();
}

LockState LockWithin(int fd, std::chrono::milliseconds wait, std::string& reason) {
    // TryLock fails at once when the lock is taken, so PollLock's deadline bounds the wait; a wait
    // of zero makes one attempt.
    return PollLock(fd, wait, reason, TryLock);
}
void Unlock(int fd) {
    OVERLAPPED whole{};
    UnlockFileEx(HandleOf(fd), 0, MAXDWORD, MAXDWORD, &whole);
}

// The open without sharing fails while another program has the file open,
// an add waiting for the lock included: the file then stays for it. Best
// effort throughout: the failure is reported already.
void CloseAndRemoveIfEmpty(Descriptor& fd, const std::filesystem::path& file) {
    BY_HANDLE_FILE_INFORMATION ours{};
    const bool known = GetFileInformationByHandle(HandleOf(fd.get()), &ours) != 0;
    Unlock(fd.get());
    Close(fd.release());
    if (!known) {
        return;
    }
    const HANDLE alone = CreateFileW(file.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (alone == INVALID_HANDLE_VALUE) {
        return;
    }
    BY_HANDLE_FILE_INFORMATION now{};
    if (GetFileInformationByHandle(alone, &now) &&
        now.dwVolumeSerialNumber == ours.dwVolumeSerialNumber &&
        now.nFileIndexHigh == ours.nFileIndexHigh && now.nFileIndexLow == ours.nFileIndexLow &&
        now.nFileSizeHigh == 0 && now.nFileSizeLow == 0) {
        FILE_DISPOSITION_INFO remove{TRUE};
        SetFileInformationByHandle(alone, FileDispositionInfo, &remove, sizeof remove);
    }
    CloseHandle(alone);
}

} // namespace k7::platform
