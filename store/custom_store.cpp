// SPDX-License-Identifier: MIT
#include "k7/store/custom_store.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace k7 {
namespace {

std::error_code LastErrno() {
    return {errno, std::generic_category()};
}

std::string ErrnoText() {
    return LastErrno().message();
}

enum class LockState { Held, Busy, Failed };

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

// The few descriptor operations the store needs, one small set per platform.
// Opens are non-blocking on POSIX so that a FIFO under the file's name can
// neither stall a read nor a write; the descriptor is checked to be a regular
// file right after the open, which also closes the gap after any name check.
// Appends go through the system's append mode (the format's "ab"), so that a
// file the user made append-only still takes values.
#ifdef _WIN32
int OpenForReading(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
}
int OpenExistingForAppending(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_RDWR | _O_APPEND | _O_BINARY);
}
int CreateForAppending(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool MakeBlocking(int) {
    return true;
}
int StatRegular(int fd, std::int64_t& size) { // 1 regular, 0 not, -1 error
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0)
        return -1;
    size = st.st_size;
    return (st.st_mode & _S_IFMT) == _S_IFREG ? 1 : 0;
}
long ReadAt(int fd, std::int64_t at, unsigned char* buf, unsigned n) {
    if (_lseeki64(fd, at, SEEK_SET) < 0)
        return -1;
    return _read(fd, buf, n);
}
HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}
std::error_code LastWindowsError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

std::error_code SystemWrite(int fd, const unsigned char* data, unsigned size, unsigned& written) {
    const int n = _write(fd, data, size);
    if (n < 0)
        return LastErrno();
    written = static_cast<unsigned>(n);
    return {};
}
std::error_code SystemSync(int fd) {
    return FlushFileBuffers(HandleOf(fd)) ? std::error_code{} : LastWindowsError();
}
// The directory entry of a new file is metadata, which the file system's
// journal keeps once the file itself has been flushed.
std::error_code SystemSyncDirectory(const std::filesystem::path&) {
    return {};
}
std::error_code SystemTruncate(int fd, std::int64_t size) {
    const errno_t err = _chsize_s(fd, size);
    return err == 0 ? std::error_code{} : std::error_code{err, std::generic_category()};
}
std::error_code SystemClose(int fd) {
    return _close(fd) == 0 ? std::error_code{} : LastErrno();
}

LockState TryLock(int fd, std::string& reason) {
    OVERLAPPED whole{};
    if (LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole))
        return LockState::Held;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return LockState::Busy;
    reason = std::system_category().message(static_cast<int>(error));
    return LockState::Failed;
}
void Unlock(int fd) {
    OVERLAPPED whole{};
    UnlockFileEx(HandleOf(fd), 0, MAXDWORD, MAXDWORD, &whole);
}
LockState LockWithin(int fd, std::chrono::milliseconds wait, std::string& reason) {
    return PollLock(fd, wait, reason, TryLock);
}

#else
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
long ReadAt(int fd, std::int64_t at, unsigned char* buf, unsigned n) {
    return ::pread(fd, buf, n, static_cast<off_t>(at));
}

std::error_code SystemWrite(int fd, const unsigned char* data, unsigned size, unsigned& written) {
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
std::error_code SystemSync(int fd) {
    return ::fsync(fd) == 0 ? std::error_code{} : LastErrno();
}
std::error_code SystemSyncDirectory(const std::filesystem::path& directory) {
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
std::error_code SystemTruncate(int fd, std::int64_t size) {
    for (;;) {
        if (::ftruncate(fd, static_cast<off_t>(size)) == 0) {
            return {};
        }
        if (errno != EINTR) {
            return LastErrno();
        }
    }
}
std::error_code SystemClose(int fd) {
    return ::close(fd) == 0 ? std::error_code{} : LastErrno();
}

LockState Lock(int fd, bool wait, std::string& reason) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET; // start 0, length 0: the whole file, however long
#ifdef F_OFD_SETLK
    // Owned by the open file, not the process: also excludes another thread.
    const int cmd = wait ? F_OFD_SETLKW : F_OFD_SETLK;
#else
    const int cmd = wait ? F_SETLKW : F_SETLK;
#endif
    for (;;) {
        if (::fcntl(fd, cmd, &whole) == 0) {
            return LockState::Held;
        }
        if (!wait && (errno == EAGAIN || errno == EACCES)) {
            return LockState::Busy;
        }
        if (errno != EINTR) {
            reason = ErrnoText();
            return LockState::Failed;
        }
    }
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
#endif

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            SystemClose(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

const char* const kNotRegular = "not a regular file";

// Reads the values a load keeps into `buffer`; returns how many bytes came.
// A read error ends the reading as the end of the file does.
unsigned ReadItems(int fd, const LoadedItems& items,
                   std::span<unsigned char, kCustomOscillatorCount * kOscillatorItemSize> buffer) {
    const auto wanted = static_cast<unsigned>(items.ByteCount());
    const auto offset = static_cast<std::int64_t>(items.ByteOffset());
    unsigned got = 0;
    while (got < wanted) {
        const long n = ReadAt(fd, offset + got, buffer.data() + got, wanted - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<unsigned>(n);
    }
    return got;
}

// Opens the file for appending (and for reading the values already there),
// creating it when missing, through a dangling symbolic link too; `created`
// says whether this call may have made it. Two tries at most: an add never
// loops.
int OpenForAppending(const std::filesystem::path& file, bool& created) {
    created = false;
    const int fd = OpenExistingForAppending(file);
    if (fd >= 0 || errno != ENOENT) {
        return fd;
    }
    // When another program creates it in between, this opens that one, and
    // the directory sync below is merely one too many.
    const int made = CreateForAppending(file);
    created = made >= 0;
    return made;
}

// The directory that holds the file itself, at the end of any symbolic
// links: where a new directory entry was made.
std::filesystem::path DirectoryOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto real = std::filesystem::canonical(file, ec);
    const auto parent = (ec ? file : real).parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// Every value this program ever stored passed the add rule; a value among
// those a load keeps that did not says the file is something else under the
// name. Reads no more than a load does. Says why not to append, else nothing.
std::string ForeignContent(int fd, std::int64_t size) {
    const auto items = LoadedItemsOf(static_cast<std::uint64_t>(size));
    std::array<unsigned char, kCustomOscillatorCount * kOscillatorItemSize> buffer{};
    errno = 0;
    const unsigned got = ReadItems(fd, items, buffer);
    if (got < items.ByteCount()) {
        return "its values could not be read: " +
               (errno != 0 ? ErrnoText() : std::string("the file ended early"));
    }
    return ForeignFileReason(static_cast<std::uint64_t>(size), std::span(buffer).first(got))
        .value_or(std::string());
}

// Takes back what this add wrote; says why it could not, else nothing.
std::string TakeBack(const StoreFileOps& ops, int fd, std::int64_t size) {
    if (const auto ec = ops.Truncate(fd, size)) {
        return "; the file keeps bytes of it, since it refused to take them back: " + ec.message();
    }
    ops.Sync(fd); // best effort: the value was never reported added
    return {};
}

// Appends one value under an exclusive lock. Returns an empty text on
// success, else the reason, with the file as it was.
std::string AppendItem(const std::filesystem::path& file, float value, const AddSettings& settings,
                       std::string& warning) {
    const StoreFileOps& ops = settings.ops != nullptr ? *settings.ops : SystemFileOps();
    // Refuse a non-regular name before opening it: opening some devices has
    // effects of its own, and writing to one such as /dev/null would "succeed".
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return std::filesystem::is_directory(status)
                   ? std::make_error_code(std::errc::is_a_directory).message()
                   : kNotRegular;
    }

    bool created = false;
    Descriptor fd{OpenForAppending(file, created)};
    if (fd.get() < 0) {
        return ErrnoText();
    }
    std::int64_t size = 0;
    switch (StatRegular(fd.get(), size)) {
    case -1:
        return ErrnoText();
    case 0:
        return kNotRegular;
    default:
        break;
    }
    if (!MakeBlocking(fd.get())) {
        return ErrnoText();
    }

    std::string reason;
    switch (LockWithin(fd.get(), settings.lockWait, reason)) {
    case LockState::Busy:
        return std::string(kReasonLocked);
    case LockState::Failed:
        return reason;
    case LockState::Held:
        break;
    }
    // The length only counts once the lock is held: another program may have
    // appended between the open and now.
    if (StatRegular(fd.get(), size) < 0) {
        reason = ErrnoText();
    } else if (reason = ForeignContent(fd.get(), size); reason.empty()) {
        const OscillatorItem bytes = EncodeOscillatorItem(value);
        unsigned done = 0;
        while (done < bytes.size() && reason.empty()) {
            unsigned n = 0;
            ec = ops.Write(fd.get(), bytes.data() + done,
                           static_cast<unsigned>(bytes.size() - done), n);
            // A write that makes no progress would otherwise loop forever.
            if (!ec && n == 0) {
                ec = std::make_error_code(std::errc::io_error);
            }
            if (ec) {
                reason = ec.message();
            }
            done += n;
        }
        if (!reason.empty()) {
            if (done > 0) {
                reason += TakeBack(ops, fd.get(), size);
            }
        } else if ((ec = ops.Sync(fd.get()))) {
            reason =
                "it could not be saved to disk: " + ec.message() + TakeBack(ops, fd.get(), size);
        } else if (created && (ec = ops.SyncDirectory(DirectoryOf(file)))) {
            reason = "its new directory entry could not be saved to disk: " + ec.message() +
                     TakeBack(ops, fd.get(), size);
        }
    }
    Unlock(fd.get());
    if (reason.empty()) {
        // The value is on disk: a failing close cannot take it back.
        if (const auto closed = ops.Close(fd.release())) {
            warning = "closing the file after the value was saved failed: " + closed.message();
        }
    }
    return reason;
}

// A file name goes into a one-line message: control characters would break
// it or drive the terminal.
std::string Printable(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    return text;
}

} // namespace

const StoreFileOps& SystemFileOps() {
    static const StoreFileOps ops{SystemWrite, SystemSync, SystemSyncDirectory, SystemTruncate,
                                  SystemClose};
    return ops;
}

CustomOscillatorTable LoadCustomOscillators(const std::filesystem::path& file) {
    CustomOscillatorTable table{};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::status(file, ec))) {
        return table;
    }

    const Descriptor fd{OpenForReading(file)};
    std::int64_t size = 0;
    if (fd.get() < 0 || StatRegular(fd.get(), size) != 1) {
        return table;
    }

    const auto items = LoadedItemsOf(static_cast<std::uint64_t>(size));
    std::array<unsigned char, kCustomOscillatorCount * kOscillatorItemSize> buffer{};
    const unsigned got = ReadItems(fd.get(), items, buffer);
    return TableFromItems(items.First, std::span(buffer).first(got));
}

AddResult AddCustomOscillator(float value, const CustomOscillatorTable& loaded,
                              const std::filesystem::path& file, const AddSettings& settings) {
    if (const auto outcome = CheckNewOscillator(value, loaded); outcome != AddOutcome::Added) {
        return {outcome, std::string(AddOutcomeMessage(outcome)), {}};
    }

    std::string warning;
    if (auto reason = AppendItem(file, value, settings, warning); !reason.empty()) {
        return {AddOutcome::WriteFailed,
                std::string(kMsgWriteFailedPrefix) + Printable(file.string()) + ": " + reason,
                {}};
    }
    if (!warning.empty()) {
        warning = Printable(file.string()) + ": " + warning;
    }
    return {AddOutcome::Added, std::string(kMsgAdded), warning};
}

} // namespace k7
