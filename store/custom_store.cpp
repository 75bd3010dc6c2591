// SPDX-License-Identifier: MIT
#include "k7/store/custom_store.h"
#include "k7/store/platform.h"

#include "k7/core/shown_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace k7 {
namespace {

using platform::Descriptor;
using platform::LastErrno;
using platform::LockState;
using platform::StatRegular;

std::string ErrnoText() {
    return LastErrno().message();
}

const char* const kNotRegular = "not a regular file";

std::string OnPseudoFileSystem(std::string_view system) {
    return "a file of the " + std::string(system) + " file system, not a regular file";
}

// Reads the values a load keeps into `buffer`; returns how many bytes came.
// A read error ends the reading as the end of the file does.
unsigned ReadItems(int fd, const LoadedItems& items,
                   std::span<unsigned char, kCustomOscillatorCount * kOscillatorItemSize> buffer) {
    const auto wanted = static_cast<unsigned>(items.ByteCount());
    const auto offset = static_cast<std::int64_t>(items.ByteOffset());
    unsigned got = 0;
    while (got < wanted) {
        const long n = platform::ReadAt(fd, offset + got, buffer.data() + got, wanted - got);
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
    const int fd = platform::OpenExistingForAppending(file);
    if (fd >= 0 || errno != ENOENT) {
        return fd;
    }
    // When another program creates it in between, this opens that one, and
    // the directory sync below is merely one too many.
    const int made = platform::CreateForAppending(file);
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

// What the locked file holds, read once for the checks before the append.
struct Content {
    CustomOscillatorTable table{}; // as a load would give it now
    std::string foreign;           // why not to append, else empty
};

// Every value this program ever stored passed the add rule; a value among
// those a load keeps that did not says the file is something else under the
// name. Reads no more than a load does.
Content ReadContent(int fd, std::int64_t size) {
    Content content;
    const auto items = LoadedItemsOf(static_cast<std::uint64_t>(size));
    std::array<unsigned char, kCustomOscillatorCount * kOscillatorItemSize> buffer{};
    errno = 0;
    const unsigned got = ReadItems(fd, items, buffer);
    content.table = TableFromItems(items.First, std::span(buffer).first(got));
    if (got < items.ByteCount()) {
        content.foreign = "its values could not be read: " +
                          (errno != 0 ? ErrnoText() : std::string("the file ended early"));
    } else {
        content.foreign =
            ForeignFileReason(static_cast<std::uint64_t>(size), std::span(buffer).first(got))
                .value_or(std::string());
    }
    return content;
}

// Takes back what this add wrote; says why it could not, else nothing.
std::string TakeBack(const StoreFileOps& ops, int fd, std::int64_t size) {
    if (const auto ec = ops.Truncate(fd, size)) {
        return "; the file keeps bytes of it, since it refused to take them back: " + ec.message();
    }
    ops.Sync(fd); // best effort: the value was never reported added
    return {};
}

// A name whose file is not there to store values: refused before the open,
// since opening some devices has effects of its own, and writing to one such
// as /dev/null would "succeed". Files of the proc and sys file systems are
// the system's settings: a value written there would change one.
std::string RefusedName(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return std::filesystem::is_directory(status)
                   ? std::make_error_code(std::errc::is_a_directory).message()
                   : kNotRegular;
    }
    if (const auto system = platform::PseudoFileSystem(file)) {
        return OnPseudoFileSystem(*system);
    }
    return {};
}

// Appends one value to the open, locked file. Returns an empty text on
// success, else the reason, with the file as it was; `refused` is set when
// the add rule, checked again on the file as it now is, refuses the value.
std::string AppendLocked(const std::filesystem::path& file, float value,
                         const AddSettings& settings, const StoreFileOps& ops, Descriptor& fd,
                         bool created, std::string& warning, std::optional<AddOutcome>& refused) {
    std::string reason;
    std::error_code ec;
    // The length only counts once the lock is held: another program may have
    // appended between the open and now.
    std::int64_t size = 0;
    Content content;
    if (StatRegular(fd.get(), size) < 0) {
        reason = ErrnoText();
    } else if (content = ReadContent(fd.get(), size);
               settings.checkUnderLock &&
               CheckNewOscillator(value, content.table) != AddOutcome::Added) {
        refused = CheckNewOscillator(value, content.table);
        reason = AddOutcomeMessage(*refused);
    } else if (reason = content.foreign; reason.empty()) {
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
    if (!reason.empty() && created && size == 0) {
        // An empty file would only stand for a value that was never added.
        platform::CloseAndRemoveIfEmpty(fd, file);
        return reason;
    }
    platform::Unlock(fd.get());
    if (reason.empty()) {
        // The value is on disk: a failing close cannot take it back.
        if (const auto closed = ops.Close(fd.release())) {
            warning = "closing the file after the value was saved failed: " + closed.message();
        }
    }
    return reason;
}

// Opens the file and takes its lock, then appends one value. Another program
// may rename a file over the name while this add waits for the lock: the
// value would go into a file no name gives. The open then starts again, a
// few times at most, within the one bound on the wait.
std::string AppendItem(const std::filesystem::path& file, float value, const AddSettings& settings,
                       std::string& warning, std::optional<AddOutcome>& refused) {
    constexpr int kOpenAttempts = 5;
    const StoreFileOps& ops = settings.ops != nullptr ? *settings.ops : SystemFileOps();
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + settings.lockWait;
    for (int attempt = 1;; ++attempt) {
        if (auto badName = RefusedName(file); !badName.empty()) {
            return badName;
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
        if (const auto system = platform::PseudoFileSystem(fd.get())) {
            return OnPseudoFileSystem(*system);
        }
        if (!platform::MakeBlocking(fd.get())) {
            return ErrnoText();
        }

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - Clock::now(), Clock::duration::zero()));
        std::string reason;
        switch (platform::LockWithin(fd.get(), left, reason)) {
        case LockState::Busy:
            return std::string(kReasonLocked);
        case LockState::Failed:
            return reason;
        case LockState::Held:
            break;
        }
        if (platform::IsFileOfName(fd.get(), file)) {
            return AppendLocked(file, value, settings, ops, fd, created, warning, refused);
        }
        platform::Unlock(fd.get());
        if (attempt == kOpenAttempts) {
            return "another program kept putting other files under its name while this add "
                   "waited for it";
        }
    }
}

// A file name goes into a one-line message: control characters would break
// it or drive the terminal.
std::string Printable(const std::string& text) {
    return BlankControls(text);
}

} // namespace

const StoreFileOps& SystemFileOps() {
    static const StoreFileOps ops{platform::Write, platform::Sync, platform::SyncDirectory,
                                  platform::Truncate, platform::Close};
    return ops;
}

CustomOscillatorTable LoadCustomOscillators(const std::filesystem::path& file) {
    LoadProblem ignored;
    return LoadCustomOscillators(file, ignored);
}

CustomOscillatorTable LoadCustomOscillators(const std::filesystem::path& file,
                                            LoadProblem& problem) {
    problem = {};
    CustomOscillatorTable table{};
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::is_regular_file(status)) {
        problem.Missing = status.type() == std::filesystem::file_type::not_found;
        problem.Reason = ec ? ec.message()
                         : std::filesystem::is_directory(status)
                             ? std::make_error_code(std::errc::is_a_directory).message()
                             : std::string(kNotRegular);
        return table;
    }

    const Descriptor fd{platform::OpenForReading(file)};
    if (fd.get() < 0) {
        problem.Reason = ErrnoText();
        return table;
    }
    std::int64_t size = 0;
    if (StatRegular(fd.get(), size) != 1) {
        problem.Reason = kNotRegular;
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
    std::optional<AddOutcome> refused;
    if (auto reason = AppendItem(file, value, settings, warning, refused); refused) {
        return {*refused, std::move(reason), {}};
    } else if (!reason.empty()) {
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
