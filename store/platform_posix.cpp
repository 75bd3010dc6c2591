// SPDX-License-Identifier: MIT
#include "k7/store/platform.h"

#include <cerrno>
#include <future>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace k7::platform {
namespace {

std::string ErrnoText() {
    return LastErrno().message();
}

#ifdef __linux__
// proc, sysfs, and those mounted under /sys: cgroup, cgroup2, debugfs,
// tracefs, securityfs, configfs, pstore, efivarfs, bpf.
std::optional<std::string_view> PseudoOf(const struct statfs& fs) {
    constexpr unsigned long kProc = 0x9fa0;
    constexpr unsigned long kSys[] = {0x62656572, 0x27e0eb,   0x63677270, 0x64626720, 0x74726163,
                                      0x73636673, 0x62656570, 0x6165676c, 0xde5e81e4, 0xcafe4a11};
    const auto type = static_cast<unsigned long>(fs.f_type);
    if (type == kProc) {
        return "proc";
    }
    if (std::find(std::begin(kSys), std::end(kSys), type) != std::end(kSys)) {
        return "sys";
    }
    return std::nullopt;
}
#endif

// Programs lock files in one of two ways that the system keeps apart: a
// record lock and a lock of the whole open file. The add takes both, the
// record lock first, so that it waits for a program using either.
LockState Lock(int fd, bool wait, std::string& reason) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET; // start 0, length 0: the whole file, however long
#ifdef F_OFD_SETLK
    // Owned by the open file, not the process: also excludes another thread.
    const int cmd = wait ? F_OFD_SETLKW : F_OFD_SETLK;
    const int unlockCmd = F_OFD_SETLK;
#else
    const int cmd = wait ? F_SETLKW : F_SETLK;
    const int unlockCmd = F_SETLK;
#endif
    const auto busyOrFailed = [&] {
        if (!wait && (errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK)) {
            return LockState::Busy;
        }
        reason = ErrnoText();
        return LockState::Failed;
    };
    for (;;) {
        if (::fcntl(fd, cmd, &whole) == 0) {
            break;
        }
        if (errno != EINTR) {
            return busyOrFailed();
        }
    }
    for (;;) {
        if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) {
            return LockState::Held;
        }
        if (errno != EINTR) {
            const LockState state = busyOrFailed();
            struct flock none = whole;
            none.l_type = F_UNLCK;
            ::fcntl(fd, unlockCmd, &none);
            return state;
        }
    }
}

} // namespace

std::error_code LastErrno() {
    return {errno, std::generic_category()};
}

int OpenForReading(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int OpenExistingForAppending(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
// Without O_EXCL, which would refuse a dangling symbolic link: "ab" creates
// the link's target.
int CreateForAppending(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0666);
}
bool MakeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}
int StatRegular(int fd, std::int64_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return -1;
    }
    size = st.st_size;
    return S_ISREG(st.st_mode) ? 1 : 0;
}
std::optional<std::string_view> PseudoFileSystem(const std::filesystem::path& file) {
#ifdef __linux__
    struct statfs fs {};
    if (::statfs(file.c_str(), &fs) == 0) {
        return PseudoOf(fs);
    }
#else
    static_cast<void>(file);
#endif
    return std::nullopt;
}
std::optional<std::string_view> PseudoFileSystem(int fd) {
#ifdef __linux__
    struct statfs fs {};
    if (::fstatfs(fd, &fs) == 0) {
        return PseudoOf(fs);
    }
#else
    static_cast<void>(fd);
#endif
    return std::nullopt;
}
bool IsFileOfName(int fd, const std::filesystem::path& file) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(file.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
long ReadAt(int fd, std::int64_t at, unsigned char* buf, unsigned n) {
    return ::pread(fd, buf, n, static_cast<off_t>(at));
}
long Read(int fd, unsigned char* buf, unsigned n) {
    return ::read(fd, buf, n);
}

std::error_code Write(int fd, const unsigned char* data, unsigned size, unsigned& written) {
    for (;;) {
        const ssize_t n = ::write(fd, data, size);
        if (n >= 0) {
            written = static_cast<unsigned>(n);
            return {};
        }
        if (errno != EINTR) {
            return LastErrno();
        }
    }
}
std::error_code Sync(int fd) {
    return ::fsync(fd) == 0 ? std::error_code{} : LastErrno();
}
std::error_code SyncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return LastErrno();
    }
    std::error_code result;
    // Some file systems cannot sync a directory and say so with EINVAL:
    // there is then nothing more to do for it.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        result = LastErrno();
    }
    ::close(fd);
    return result;
}
std::error_code Truncate(int fd, std::int64_t size) {
    for (;;) {
        if (::ftruncate(fd, static_cast<off_t>(size)) == 0) {
            return {};
        }
        if (errno != EINTR) {
            return LastErrno();
        }
    }
}
std::error_code Close(int fd) {
    return ::close(fd) == 0 ? std::error_code{} : LastErrno();
}

// A held lock is waited for by a helper thread that blocks on it, so that
// the release wakes it: polling would nearly always lose the race to a
// program that appends in a loop. When the bound passes first, the helper is
// left to take the lock whenever it comes and drop it at once; it works on a
// duplicate of the descriptor, which keeps the open file alive until then.
LockState LockWithin(int fd, std::chrono::milliseconds wait, std::string& reason) {
#ifndef F_OFD_SETLK
    // A lock of the process: a helper's descriptor would drop it on closing.
    return PollLock(fd, wait, reason, [](int f, std::string& r) { return Lock(f, false, r); });
#else
    const LockState first = Lock(fd, false, reason);
    if (first != LockState::Busy || wait <= std::chrono::milliseconds(0)) {
        return first;
    }
    const int waiterFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (waiterFd < 0) {
        reason = ErrnoText();
        return LockState::Failed;
    }
    struct Waited {
        LockState state;
        std::string reason;
    };
    auto promise = std::make_shared<std::promise<Waited>>();
    auto granted = promise->get_future();
    try {
        std::thread([waiterFd, promise] {
            std::string why;
            const LockState state = Lock(waiterFd, true, why);
            promise->set_value({state, std::move(why)});
            ::close(waiterFd); // the lock stays with the open file while the caller has it
        }).detach();
    } catch (const std::system_error& e) {
        ::close(waiterFd);
        reason = e.code().message();
        return LockState::Failed;
    }
    if (granted.wait_for(wait) != std::future_status::ready) {
        return LockState::Busy;
    }
    Waited result = granted.get();
    reason = std::move(result.reason);
    return result.state;
#endif
}
void Unlock(int) {
    // Closing the descriptor releases the lock, after the sync.
}

// Under the lock no other add can have appended to it; the name is checked
// again, since a file renamed over it is another program's.
void CloseAndRemoveIfEmpty(Descriptor& fd, const std::filesystem::path& file) {
    std::int64_t size = 0;
    if (StatRegular(fd.get(), size) == 1 && size == 0 && IsFileOfName(fd.get(), file)) {
        std::error_code ec;
        const auto real = std::filesystem::canonical(file, ec);
        if (!ec) {
            std::filesystem::remove(real, ec); // best effort: the failure is reported already
        }
    }
    Close(fd.release());
}

} // namespace k7::platform
