// SPDX-License-Identifier: MIT
// What an add does when the system lets it down: a lock nobody releases, a
// sync or close that fails, a file that refuses to be cut back.
#include "store_test_support.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace k7::test {
namespace {

using StoreAddFaults = StoreTest;

std::string WriteFailedMessage(const std::filesystem::path& file, const std::string& reason) {
    return std::string(kMsgWriteFailedPrefix) + file.string() + ": " + reason;
}

const std::string kIoError = std::make_error_code(std::errc::io_error).message();
const std::string kRefused = std::make_error_code(std::errc::operation_not_permitted).message();

// The kinds of lock another program may hold. POSIX keeps record locks and
// locks of the whole open file apart; Windows has one kind.
enum class LockKind { Record, WholeFile };
#ifdef _WIN32
constexpr LockKind kLockKinds[] = {LockKind::Record};
#else
constexpr LockKind kLockKinds[] = {LockKind::Record, LockKind::WholeFile};
#endif

#ifdef _WIN32
// Another process, store_lock_holder.exe beside this program, locks the
// whole file the way the store does and keeps it until its input ends.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file, LockKind = LockKind::Record) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childIn = nullptr;
        HANDLE childOut = nullptr;
        if (!CreatePipe(&childIn, &toChild_, &inherited, 0) ||
            !CreatePipe(&fromChild_, &childOut, &inherited, 0)) {
            return;
        }
        SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(fromChild_, HANDLE_FLAG_INHERIT, 0);
        std::wstring self(MAX_PATH, L'\0');
        self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
        const auto holder = std::filesystem::path(self).parent_path() / "store_lock_holder.exe";
        std::wstring command = L"\"" + holder.wstring() + L"\" \"" + file.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process_);
        CloseHandle(childIn);
        CloseHandle(childOut);
    }
    ~LockHolder() {
        Release();
        CloseHandle(fromChild_);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // What the holder said once it had the lock ("locked"), else why not.
    std::string Held() {
        if (!started_)
            return "<could not start store_lock_holder.exe: error " +
                   std::to_string(GetLastError()) + ">";
        std::string said;
        char c = 0;
        DWORD n = 0;
        while (ReadFile(fromChild_, &c, 1, &n, nullptr) && n == 1 && c != '\n') {
            if (c != '\r') // the child's standard output is in text mode
                said += c;
        }
        return said;
    }
    // Ends the holder's input; it exits, and its lock goes with it.
    void Release() {
        if (toChild_ != nullptr) {
            CloseHandle(toChild_);
            toChild_ = nullptr;
        }
        if (started_) {
            WaitForSingleObject(process_.hProcess, INFINITE);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
            started_ = false;
        }
    }

private:
    HANDLE toChild_ = nullptr;
    HANDLE fromChild_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};
#else
// A lock of another open file of the same file conflicts as another
// program's would, without a second process.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file, LockKind kind = LockKind::Record)
        : fd_(::open(file.c_str(), O_RDWR | O_CLOEXEC)) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        const bool held =
            fd_ >= 0 && (kind == LockKind::Record ? ::fcntl(fd_, F_OFD_SETLK, &whole) == 0
                                                  : ::flock(fd_, LOCK_EX | LOCK_NB) == 0);
        if (!held)
            error_ = std::strerror(errno);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    std::string Held() const { return error_.empty() ? "locked" : error_; }
    void Release() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    std::string error_;
};
#endif

TEST_F(StoreAddFaults, LockHeldByAnotherProgramFailsWithinTheBound) {
    for (const auto kind : kLockKinds) {
        SCOPED_TRACE(kind == LockKind::Record ? "record lock" : "lock of the whole open file");
        const Bytes before = LeBytes(Numbered(3, 2));
        WriteBytes(file_, before);
        LockHolder holder(file_, kind);
        ASSERT_EQ(holder.Held(), "locked");

        // Zero tries once; a short bound also waits, and gives up.
        for (const auto bound : {std::chrono::milliseconds(0), std::chrono::milliseconds(20)}) {
            SCOPED_TRACE(testing::Message() << bound.count() << " ms");
            AddSettings settings;
            settings.lockWait = bound;
            const AddResult result = AddCustomOscillator(30.5f, {}, file_, settings);
            EXPECT_EQ(result.Outcome, AddOutcome::WriteFailed);
            EXPECT_EQ(result.Message, WriteFailedMessage(file_, "locked by another program"));
#ifndef _WIN32 // there a locked range cannot be read either
            EXPECT_EQ(ReadBytes(file_), before);
#endif
        }

        holder.Release();
#ifdef _WIN32
        EXPECT_EQ(ReadBytes(file_), before);
#endif
        EXPECT_EQ(AddCustomOscillator(30.5f, {}, file_).Outcome, AddOutcome::Added);
    }
}

#ifdef _WIN32
TEST_F(StoreAddFaults, FileRenamedOverTheNameWhileWaitingForTheLock) {
    GTEST_SKIP() << "Windows refuses to rename a file over one that is open";
}
TEST_F(StoreAddFaults, FileRenamedOverTheNameAgainAndAgainEndsTheAdd) {
    GTEST_SKIP() << "Windows refuses to rename a file over one that is open";
}
#else
// The value goes into the file the name gives once the lock is free, not
// into the one the add opened and another program then replaced.
TEST_F(StoreAddFaults, FileRenamedOverTheNameWhileWaitingForTheLock) {
    const Bytes before = LeBytes(Numbered(3, 2));
    const Bytes replacing = LeBytes(Numbered(2, 10));
    WriteBytes(file_, before);
    const auto next = dir_ / "next.cfg";
    WriteBytes(next, replacing);
    LockHolder holder(file_);
    ASSERT_EQ(holder.Held(), "locked");

    AddSettings settings;
    settings.lockWait = std::chrono::seconds(20);
    auto add = std::async(std::launch::async,
                          [&] { return AddCustomOscillator(30.5f, {}, file_, settings); });
    // Long enough for the add to open the file and wait for its lock; were
    // it slower, it would open the new file at once, and the test still hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::filesystem::rename(next, file_);
    holder.Release();

    const AddResult result = add.get();
    EXPECT_EQ(result.Outcome, AddOutcome::Added) << result.Message;
    Bytes after = replacing;
    const Bytes added = LeBytes(30.5f);
    after.insert(after.end(), added.begin(), added.end());
    EXPECT_EQ(ReadBytes(file_), after);
}

// A program that keeps putting new files under the name cannot hold the add
// in a loop: it gives up after a few opens, and writes nowhere.
TEST_F(StoreAddFaults, FileRenamedOverTheNameAgainAndAgainEndsTheAdd) {
    const Bytes before = LeBytes(Numbered(3, 2));
    WriteBytes(file_, before);
    auto holder = std::make_unique<LockHolder>(file_);
    ASSERT_EQ(holder->Held(), "locked");

    AddSettings settings;
    settings.lockWait = std::chrono::seconds(20);
    auto add = std::async(std::launch::async,
                          [&] { return AddCustomOscillator(30.5f, {}, file_, settings); });
    // More replacements than the add opens the file, each locked before it
    // is put under the name, so that the add always waits on the next one.
    for (int k = 0;
         k < 12 && add.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready; ++k) {
        const auto next = dir_ / ("next" + std::to_string(k) + ".cfg");
        WriteBytes(next, before);
        auto nextHolder = std::make_unique<LockHolder>(next);
        ASSERT_EQ(nextHolder->Held(), "locked");
        std::filesystem::rename(next, file_);
        holder = std::move(nextHolder);
    }
    const AddResult result = add.get();
    EXPECT_EQ(result.Outcome, AddOutcome::WriteFailed);
    EXPECT_EQ(result.Message,
              WriteFailedMessage(file_, "another program kept putting other files under its "
                                        "name while this add waited for it"));
    EXPECT_EQ(ReadBytes(file_), before);
}
#endif

// Faults a local file does not produce, through the store's file operations.
std::error_code Fail(std::errc e) {
    return std::make_error_code(e);
}
std::error_code WriteTwoBytesThenFail(int fd, const unsigned char* data, unsigned size,
                                      unsigned& written) {
    if (size < 4)
        return Fail(std::errc::file_too_large);
    return SystemFileOps().Write(fd, data, 2, written);
}
std::error_code DiskFull(int, const unsigned char*, unsigned, unsigned&) {
    return Fail(std::errc::no_space_on_device);
}
std::error_code SyncFails(int) {
    return Fail(std::errc::io_error);
}
std::error_code SyncDirectoryFails(const std::filesystem::path&) {
    return Fail(std::errc::io_error);
}
std::error_code TruncateRefused(int, std::int64_t) {
    return Fail(std::errc::operation_not_permitted);
}
std::error_code CloseFailsAfterClosing(int fd) {
    SystemFileOps().Close(fd);
    return Fail(std::errc::io_error);
}

TEST_F(StoreAddFaults, FailedWriteOrSyncIsTakenBackAndReported) {
    const Bytes values = LeBytes(Numbered(3, 2));
    Bytes withValue = values;
    const Bytes added = LeBytes(30.5f);
    withValue.insert(withValue.end(), added.begin(), added.end());
    Bytes withHalf = values;
    withHalf.insert(withHalf.end(), added.begin(), added.begin() + 2);
    const std::string tooBig = Fail(std::errc::file_too_large).message();
    const std::string keeps = "; the file keeps bytes of it, since it refused to take them back: ";
    const StoreFileOps real = SystemFileOps();

    struct Case {
        const char* name;
        StoreFileOps ops;
        bool fileExists;
        AddOutcome outcome;
        std::string message; // the reason for WriteFailed, else the warning
        Bytes after;         // ignored when the case creates the file
    };
    auto with = [&](auto change) {
        StoreFileOps ops = real;
        change(ops);
        return ops;
    };
    const Case cases[] = {
        {"short write", with([](auto& o) { o.Write = WriteTwoBytesThenFail; }), true,
         AddOutcome::WriteFailed, tooBig, values},
        {"short write, cut back refused", with([](auto& o) {
             o.Write = WriteTwoBytesThenFail;
             o.Truncate = TruncateRefused;
         }),
         true, AddOutcome::WriteFailed, tooBig + keeps + kRefused, withHalf},
        {"sync fails", with([](auto& o) { o.Sync = SyncFails; }), true, AddOutcome::WriteFailed,
         "it could not be saved to disk: " + kIoError, values},
        {"sync fails, cut back refused", with([](auto& o) {
             o.Sync = SyncFails;
             o.Truncate = TruncateRefused;
         }),
         true, AddOutcome::WriteFailed,
         "it could not be saved to disk: " + kIoError + keeps + kRefused, withValue},
        {"directory sync fails after the add created the file",
         with([](auto& o) { o.SyncDirectory = SyncDirectoryFails; }),
         false,
         AddOutcome::WriteFailed,
         "its new directory entry could not be saved to disk: " + kIoError,
         {}},
        {"full disk, the add created the file",
         with([](auto& o) { o.Write = DiskFull; }),
         false,
         AddOutcome::WriteFailed,
         Fail(std::errc::no_space_on_device).message(),
         {}},
        {"directory sync is for new files only",
         with([](auto& o) { o.SyncDirectory = SyncDirectoryFails; }), true, AddOutcome::Added, "",
         withValue},
        {"close fails after a good sync", with([](auto& o) { o.Close = CloseFailsAfterClosing; }),
         true, AddOutcome::Added,
         file_.string() + ": closing the file after the value was saved failed: " + kIoError,
         withValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile();
        if (c.fileExists)
            WriteBytes(file_, values);
        AddSettings settings;
        settings.ops = &c.ops;
        const AddResult result = AddCustomOscillator(30.5f, {}, file_, settings);
        EXPECT_EQ(result.Outcome, c.outcome);
        if (c.outcome == AddOutcome::Added) {
            EXPECT_EQ(result.Message, kMsgAdded);
            EXPECT_EQ(result.Warning, c.message);
        } else {
            EXPECT_EQ(result.Message, WriteFailedMessage(file_, c.message));
            EXPECT_EQ(result.Warning, "");
        }
        // A file the add created and could not fill is not left behind.
        if (c.fileExists) {
            EXPECT_EQ(ReadBytes(file_), c.after);
        } else {
            EXPECT_EQ(std::filesystem::exists(file_), c.outcome == AddOutcome::Added);
        }
    }
}

// Sets or clears the append-only attribute; false when the system will not.
bool SetAppendOnly(const std::filesystem::path& file, bool on) {
#ifdef _WIN32
    static_cast<void>(file);
    static_cast<void>(on);
    return false; // no such attribute
#else
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
#endif
}

class StoreAppendOnly : public StoreTest {
protected:
    void TearDown() override {
        if (appendOnly_)
            SetAppendOnly(file_, false);
        StoreTest::TearDown();
    }
    bool appendOnly_ = false;
};

TEST_F(StoreAppendOnly, TakesValuesAndReportsARefusedCutBack) {
    const Bytes values = LeBytes(Numbered(3, 2));
    WriteBytes(file_, values);
    appendOnly_ = SetAppendOnly(file_, true);
    if (!appendOnly_)
        GTEST_SKIP() << "cannot make a file append-only here (needs privileges and a file system "
                        "that has the attribute)";

    const AddResult added = AddCustomOscillator(30.5f, {}, file_);
    EXPECT_EQ(added.Outcome, AddOutcome::Added) << added.Message;
    Bytes expected = values;
    const Bytes value = LeBytes(30.5f);
    expected.insert(expected.end(), value.begin(), value.end());
    EXPECT_EQ(ReadBytes(file_), expected);

    StoreFileOps syncFails = SystemFileOps();
    syncFails.Sync = SyncFails;
    AddSettings settings;
    settings.ops = &syncFails;
    const AddResult failed = AddCustomOscillator(31.5f, {}, file_, settings);
    EXPECT_EQ(failed.Outcome, AddOutcome::WriteFailed);
    EXPECT_EQ(failed.Message,
              WriteFailedMessage(file_, "it could not be saved to disk: " + kIoError +
                                            "; the file keeps bytes of it, since it refused to "
                                            "take them back: " +
                                            kRefused));
}

} // namespace
} // namespace k7::test
