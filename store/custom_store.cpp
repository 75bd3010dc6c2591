// SPDX-License-Identifier: MIT
#include "k7/store/custom_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace k7 {
namespace {

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "the file holds IEEE 754 single-precision values");

using Item = std::array<unsigned char, 4>;

// The file is little-endian whatever the host is, so the bytes are assembled
// by hand rather than copied in host order.
float DecodeItem(const Item& b) {
    const std::uint32_t bits = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                               std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    return std::bit_cast<float>(bits);
}

Item EncodeItem(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

std::string ErrnoText() {
    return std::generic_category().message(errno);
}

// The few descriptor operations the store needs, one small set per platform.
// Opens are non-blocking on POSIX so that a FIFO under the file's name can
// neither stall a read nor a write; the descriptor is checked to be a regular
// file right after the open, which also closes the gap after any name check.
#ifdef _WIN32
using FileOffset = __int64;

int OpenForReading(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
}
int OpenForAppending(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool MakeBlocking(int) {
    return true;
}
int StatRegular(int fd, FileOffset& size) { // 1 regular, 0 not, -1 error
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0)
        return -1;
    size = st.st_size;
    return (st.st_mode & _S_IFMT) == _S_IFREG ? 1 : 0;
}
long ReadSome(int fd, unsigned char* buf, unsigned n) {
    return _read(fd, buf, n);
}
long WriteAt(int fd, FileOffset at, const unsigned char* buf, unsigned n) {
    if (_lseeki64(fd, at, SEEK_SET) < 0)
        return -1;
    return _write(fd, buf, n);
}
bool Truncate(int fd, FileOffset size) {
    const errno_t err = _chsize_s(fd, size);
    if (err != 0)
        errno = err;
    return err == 0;
}
void Close(int fd) {
    _close(fd);
}

// Returns an empty text on success, else the system's reason.
std::string LockExclusive(int fd, bool lock) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED whole{};
    const BOOL ok = lock
                        ? LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)
                        : UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole);
    return ok ? std::string{} : std::system_category().message(static_cast<int>(GetLastError()));
}
#else
using FileOffset = off_t;

int OpenForReading(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int OpenForAppending(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
}
bool MakeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}
int StatRegular(int fd, FileOffset& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    size = st.st_size;
    return S_ISREG(st.st_mode) ? 1 : 0;
}
long ReadSome(int fd, unsigned char* buf, unsigned n) {
    return ::read(fd, buf, n);
}
long WriteAt(int fd, FileOffset at, const unsigned char* buf, unsigned n) {
    return ::pwrite(fd, buf, n, at);
}
bool Truncate(int fd, FileOffset size) {
    int rc;
    do
        rc = ::ftruncate(fd, size);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}
void Close(int fd) {
    ::close(fd);
}

std::string LockExclusive(int fd, bool lock) {
    struct flock whole {};
    whole.l_type = lock ? F_WRLCK : F_UNLCK;
    whole.l_whence = SEEK_SET; // start 0, length 0: the whole file, however long
#ifdef F_OFD_SETLKW
    // Owned by the open file, not the process: also excludes another thread.
    const int cmd = F_OFD_SETLKW;
#else
    const int cmd = F_SETLKW;
#endif
    int rc;
    do
        rc = ::fcntl(fd, cmd, &whole);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? std::string{} : ErrnoText();
}
#endif

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            Close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

const char* const kNotRegular = "not a regular file";

// Appends one value under an exclusive lock. Returns an empty text on
// success, else the reason, with the file as it was (less any fragment).
std::string AppendItem(const std::filesystem::path& file, float value) {
    // Refuse a non-regular name before opening it: opening some devices has
    // effects of its own, and writing to one such as /dev/null would "succeed".
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return std::filesystem::is_directory(status)
                   ? std::make_error_code(std::errc::is_a_directory).message()
                   : kNotRegular;
    }

    const Descriptor fd{OpenForAppending(file)};
    if (fd.get() < 0)
        return ErrnoText();
    FileOffset size = 0;
    switch (StatRegular(fd.get(), size)) {
    case -1:
        return ErrnoText();
    case 0:
        return kNotRegular;
    default:
        break;
    }
    if (!MakeBlocking(fd.get()))
        return ErrnoText();

    if (auto reason = LockExclusive(fd.get(), true); !reason.empty())
        return reason;
    // The length only counts once the lock is held: another process may have
    // appended between the open and now.
    std::string reason;
    if (StatRegular(fd.get(), size) < 0) {
        reason = ErrnoText();
    } else {
        // A crash may have left 1 to 3 bytes of a value; they carry nothing,
        // and writing after them would shift every later value off its slot.
        const FileOffset aligned = size - size % 4;
        if (aligned != size && !Truncate(fd.get(), aligned)) {
            reason = ErrnoText();
        } else {
            const Item bytes = EncodeItem(value);
            unsigned done = 0;
            while (done < bytes.size()) {
                const long n =
                    WriteAt(fd.get(), aligned + static_cast<FileOffset>(done), bytes.data() + done,
                            static_cast<unsigned>(bytes.size() - done));
                if (n > 0) {
                    done += static_cast<unsigned>(n);
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else {
                    // A write that makes no progress would otherwise loop forever.
                    if (n == 0)
                        errno = EIO;
                    reason = ErrnoText();
                    Truncate(fd.get(), aligned); // undo a partial value
                    break;
                }
            }
        }
    }
    LockExclusive(fd.get(), false); // closing releases it too; Windows wants it explicit
    return reason;
}

} // namespace

CustomOscillatorTable LoadCustomOscillators(const std::filesystem::path& file) {
    CustomOscillatorTable table{};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::status(file, ec)))
        return table;

    const Descriptor fd{OpenForReading(file)};
    FileOffset size = 0;
    if (fd.get() < 0 || StatRegular(fd.get(), size) != 1)
        return table;

    std::array<unsigned char, 4096> buffer{};
    Item item{};
    std::size_t filled = 0;     // bytes of the current item
    std::uint64_t position = 0; // values read so far
    for (;;) {
        const long n = ReadSome(fd.get(), buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // an error ends the file like its end does
        for (long i = 0; i < n; ++i) {
            item[filled++] = buffer[static_cast<std::size_t>(i)];
            if (filled == item.size()) {
                table[position % table.size()] = DecodeItem(item);
                ++position;
                filled = 0;
            }
        }
    }
    // A trailing fragment of 1 to 3 bytes stays in `item` unused.
    return table;
}

AddResult AddCustomOscillator(float value, const CustomOscillatorTable& loaded,
                              const std::filesystem::path& file) {
    // Written as "not inside" so that a NaN, which is no frequency, is out of range.
    if (!(value >= 2.0f && value <= 50.0f))
        return {AddOutcome::OutOfRange, std::string(kMsgOutOfRange)};
    if (std::find(StandardCrystals.begin(), StandardCrystals.end(), value) !=
        StandardCrystals.end())
        return {AddOutcome::InStandardList, std::string(kMsgInStandardList)};
    if (std::find(loaded.begin(), loaded.end(), value) != loaded.end())
        return {AddOutcome::AlreadyDefined, std::string(kMsgAlreadyDefined)};

    if (auto reason = AppendItem(file, value); !reason.empty())
        return {AddOutcome::WriteFailed,
                std::string(kMsgWriteFailedPrefix) + file.string() + ": " + reason};
    return {AddOutcome::Added, std::string(kMsgAdded)};
}

} // namespace k7
