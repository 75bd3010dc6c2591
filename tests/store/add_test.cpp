// SPDX-License-Identifier: MIT
#include "store_test_support.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <limits>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace k7::test {
namespace {

using StoreAdd = StoreTest;

std::string WriteFailedMessage(const std::filesystem::path& file, const std::string& reason) {
    return std::string(kMsgWriteFailedPrefix) + file.string() + ": " + reason;
}

// The rule itself is the core's (CheckNewOscillator, tested there); the
// store shows its message and writes only what it adds.
TEST_F(StoreAdd, WritesOnlyWhatTheRuleAdds) {
    struct Case {
        const char* name;
        float value;
        CustomOscillatorTable loaded;
        AddOutcome outcome;
        std::string_view message;
    };
    const Case cases[] = {
        {"out of range", 1.9999f, {}, AddOutcome::OutOfRange, kMsgOutOfRange},
        {"standard crystal", 12.288f, {}, AddOutcome::InStandardList, kMsgInStandardList},
        {"loaded", 30.5f, {7.25f, 30.5f}, AddOutcome::AlreadyDefined, kMsgAlreadyDefined},
        {"new", 3.0f, {}, AddOutcome::Added, kMsgAdded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile();
        const AddResult result = AddCustomOscillator(c.value, c.loaded, file_);
        EXPECT_EQ(result.Outcome, c.outcome);
        EXPECT_EQ(result.Message, c.message);
        if (c.outcome == AddOutcome::Added)
            EXPECT_EQ(ReadBytes(file_), LeBytes(c.value)); // the first add creates the file
        else
            EXPECT_FALSE(std::filesystem::exists(file_));
    }
}

TEST_F(StoreAdd, SameNewValueTwiceAppendsTwiceUntilReloadedOrCheckedUnderTheLock) {
    WriteBytes(file_, LeBytes(std::vector<float>{7.25f}));
    const CustomOscillatorTable loaded = LoadCustomOscillators(file_);
    EXPECT_EQ(AddCustomOscillator(3.0f, loaded, file_).Outcome, AddOutcome::Added);
    EXPECT_EQ(AddCustomOscillator(3.0f, loaded, file_).Outcome, AddOutcome::Added);
    EXPECT_EQ(ReadBytes(file_),
              (Bytes{0x00, 0x00, 0xe8, 0x40, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x40, 0x40}));

    const CustomOscillatorTable reloaded = LoadCustomOscillators(file_);
    EXPECT_EQ(AddCustomOscillator(3.0f, reloaded, file_).Message, kMsgAlreadyDefined);
    EXPECT_EQ(ReadBytes(file_).size(), 12u);

    // Checked again under the lock, the table loaded before no longer
    // decides: the file as it is then does, for a new value too.
    AddSettings underLock;
    underLock.checkUnderLock = true;
    const AddResult stale = AddCustomOscillator(3.0f, loaded, file_, underLock);
    EXPECT_EQ(stale.Outcome, AddOutcome::AlreadyDefined);
    EXPECT_EQ(stale.Message, kMsgAlreadyDefined);
    EXPECT_EQ(ReadBytes(file_).size(), 12u);
    EXPECT_EQ(AddCustomOscillator(3.5f, loaded, file_, underLock).Outcome, AddOutcome::Added);
    EXPECT_EQ(ReadBytes(file_).size(), 16u);
}

// Stray bytes at the end say the file may be something else under the name:
// none of its bytes is dropped, and nothing is written after them.
TEST_F(StoreAdd, FileWhoseLengthIsNoWholeNumberOfValuesIsLeftAlone) {
    const std::filesystem::path notes = dir_ / "notes.txt";
    struct Case {
        std::string name;
        Bytes bytes;
        std::function<void()> link; // makes file_ name `notes`; null: bytes go to file_
    };
    std::vector<Case> cases;
    for (int count : {0, 3})
        for (std::size_t stray : {1u, 2u, 3u}) {
            Bytes bytes = LeBytes(Numbered(count));
            bytes.insert(bytes.end(), stray, 0xab);
            cases.push_back(
                {std::to_string(count) + " values + " + std::to_string(stray) + " bytes",
                 bytes,
                 {}});
        }
    const std::string text = "thirty bytes of someone's text";
    const Bytes textBytes(text.begin(), text.end());
#ifndef _WIN32 // making one there takes a privilege
    cases.push_back({"symbolic link to a text file", textBytes,
                     [&] { std::filesystem::create_symlink(notes, file_); }});
#endif
    cases.push_back({"hard link to a text file", textBytes,
                     [&] { std::filesystem::create_hard_link(notes, file_); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile();
        std::filesystem::remove(notes);
        WriteBytes(c.link ? notes : file_, c.bytes);
        if (c.link)
            c.link();
        const std::size_t stray = c.bytes.size() % 4;
        const AddResult result = AddCustomOscillator(30.5f, {}, file_);
        EXPECT_EQ(result.Outcome, AddOutcome::WriteFailed);
        EXPECT_EQ(result.Message,
                  WriteFailedMessage(file_, "its length, " + std::to_string(c.bytes.size()) +
                                                (c.bytes.size() == 1 ? " byte" : " bytes") +
                                                ", is not a multiple of 4 (" +
                                                std::to_string(stray) +
                                                (stray == 1 ? " stray byte" : " stray bytes") +
                                                "): it may not be an oscillator file"));
        EXPECT_EQ(ReadBytes(file_), c.bytes);
    }
}

TEST_F(StoreAdd, NoPermissionFailsAndLeavesTheFile) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permissions: a directory without write permission cannot be made "
                    "through std::filesystem on Windows";
#else
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores file permissions";
    const std::filesystem::path lockedDir = dir_ / "locked";
    std::filesystem::create_directory(lockedDir);
    std::filesystem::permissions(lockedDir, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_exec);
    const std::filesystem::path inLockedDir = lockedDir / kCustomFileName;
    AddResult result = AddCustomOscillator(30.5f, {}, inLockedDir);
    EXPECT_EQ(result.Outcome, AddOutcome::WriteFailed);
    EXPECT_EQ(result.Message, WriteFailedMessage(inLockedDir, std::strerror(EACCES)));
    EXPECT_FALSE(std::filesystem::exists(inLockedDir));

    const Bytes before = LeBytes(Numbered(3, 2));
    WriteBytes(file_, before);
    std::filesystem::permissions(file_, std::filesystem::perms::owner_read);
    result = AddCustomOscillator(30.5f, {}, file_);
    EXPECT_EQ(result.Outcome, AddOutcome::WriteFailed);
    EXPECT_EQ(result.Message, WriteFailedMessage(file_, std::strerror(EACCES)));
    EXPECT_EQ(ReadBytes(file_), before);
#endif
}

#ifndef _WIN32
// Runs `work` in a child process; its text comes back through a pipe.
class Child {
public:
    explicit Child(const std::function<std::string()>& work) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string text = work();
            std::size_t done = 0;
            while (done < text.size()) {
                const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
                if (n <= 0)
                    _exit(3);
                done += static_cast<std::size_t>(n);
            }
            _exit(0);
        }
        close(fds[1]);
        readFd_ = fds[0];
    }
    // The child's text, or a note on how it failed.
    std::string Finish() {
        if (pid_ <= 0)
            return "<could not start a child process>";
        std::string text;
        char buf[512];
        ssize_t n;
        while ((n = read(readFd_, buf, sizeof buf)) > 0)
            text.append(buf, static_cast<std::size_t>(n));
        close(readFd_);
        int status = 0;
        waitpid(pid_, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "<child failed>";
        return text;
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
};

// The directory an add synced after making a file, for the child's report.
std::string syncedDirectory;
std::error_code RecordSyncDirectory(const std::filesystem::path& directory) {
    syncedDirectory = directory.string();
    return SystemFileOps().SyncDirectory(directory);
}
#endif

// Writing to a device or FIFO would "succeed" and lose the value (or block),
// so a name that is not a regular file is refused before anything is written;
// a dangling symbolic link gets its target made, as "ab" makes it. Each add
// runs in a child with a time bound, so that one that never ends fails its
// case instead of stalling the run.
TEST_F(StoreAdd, EveryKindOfNameEndsWithinABound) {
#ifdef _WIN32
    GTEST_SKIP() << "each add runs in a forked child under alarm(), and the names are POSIX ones "
                    "(devices, FIFO, symbolic links)";
#else
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::string report;  // outcome and message, or the reason of a failed write
        std::string synced;  // the directory synced for a new file
        std::string created; // the file made through a link, relative to dir_
    };
    const std::string added = std::to_string(static_cast<int>(AddOutcome::Added)) + " ";
    const auto symlink = [](const char* target) {
        return [target](const auto& p) { std::filesystem::create_symlink(target, p); };
    };
    const std::vector<Case> cases = {
        {"directory", [](const auto& p) { std::filesystem::create_directory(p); },
         std::strerror(EISDIR), "", ""},
        {"link to the device /dev/full", symlink("/dev/full"), "not a regular file", "", ""},
        {"link to the device /dev/null", symlink("/dev/null"), "not a regular file", "", ""},
        {"FIFO without a reader",
         [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << std::strerror(errno); },
         "not a regular file", "", ""},
        {"link that loops", symlink("myosc.cfg"), std::strerror(ELOOP), "", ""},
        {"dangling link into a missing directory", symlink("gone/target.cfg"),
         std::strerror(ENOENT), "", ""},
        {"dangling link", symlink("target.cfg"), added + std::string(kMsgAdded), dir_.string(),
         "target.cfg"},
        {"dangling link into another directory", symlink("sub/target.cfg"),
         added + std::string(kMsgAdded), (dir_ / "sub").string(), "sub/target.cfg"},
    };
    std::filesystem::create_directory(dir_ / "sub");
    StoreFileOps recording = SystemFileOps();
    recording.SyncDirectory = RecordSyncDirectory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile();
        std::filesystem::remove(dir_ / "target.cfg");
        std::filesystem::remove(dir_ / "sub" / "target.cfg");
        c.make(file_);
        Child child([&] {
            alarm(10);
            AddSettings settings;
            settings.ops = &recording;
            const AddResult result = AddCustomOscillator(30.5f, {}, file_, settings);
            return std::to_string(static_cast<int>(result.Outcome)) + " " + result.Message + "|" +
                   syncedDirectory;
        });
        const std::string report = c.created.empty()
                                       ? std::to_string(static_cast<int>(AddOutcome::WriteFailed)) +
                                             " " + WriteFailedMessage(file_, c.report)
                                       : c.report;
        EXPECT_EQ(child.Finish(), report + "|" + c.synced);
        if (!c.created.empty()) {
            EXPECT_TRUE(std::filesystem::is_symlink(file_));
            EXPECT_EQ(ReadBytes(dir_ / c.created), LeBytes(30.5f));
        } else if (std::error_code ec; std::filesystem::is_directory(file_, ec)) {
            EXPECT_TRUE(std::filesystem::is_empty(file_));
        }
    }
#endif
}

// Every value this program stores lies from 2 to 50 MHz. A file whose last
// 100 whole values (those a load keeps) hold anything else may be another
// file under the name: nothing is written, and the first such value is named.
TEST_F(StoreAdd, FileHoldingNoOscillatorsIsLeftAlone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string header = "/* PLL clock setting from k7pll\n *   family      K7RA\n */\n\n\n\n"
                               "#define K7_PLL_SYNR 0xCB\n#define K7_PLL_REFDV 0x40\n";
    ASSERT_EQ(header.size() % 4, 0u);
    std::vector<float> zeroBeforeTheLast100(150, 30.0f);
    zeroBeforeTheLast100[9] = 0.0f;
    std::vector<float> aboveAmongTheLast100 = Numbered(48, 2);
    aboveAmongTheLast100.resize(150, 30.0f);
    aboveAmongTheLast100[119] = 60.0f;
    struct Case {
        const char* name;
        Bytes bytes;
        std::string foreign; // "Nth value (at byte B), V"; empty: the add goes ahead
    };
    const Case cases[] = {
        {"a C header", Bytes(header.begin(), header.end()), "1st value (at byte 0), 10748476000"},
        {"NaN first", LeBytes({nan, 17.3f, -5.0f}), "1st value (at byte 0), NaN"},
        {"a negative value", LeBytes({17.3f, 21.9f, -5.0f}), "3rd value (at byte 8), -5"},
        {"a zero", LeBytes({13.9f, 0.0f}), "2nd value (at byte 4), 0"},
        {"above 50 among the last 100", LeBytes(aboveAmongTheLast100),
         "120th value (at byte 476), 60"},
        {"a zero before the last 100 is not read", LeBytes(zeroBeforeTheLast100), ""},
        {"the bounds themselves", LeBytes({2.0f, 50.0f}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(file_, c.bytes);
        const AddResult result = AddCustomOscillator(30.5f, {}, file_);
        if (c.foreign.empty()) {
            EXPECT_EQ(result.Outcome, AddOutcome::Added) << result.Message;
            continue;
        }
        EXPECT_EQ(result.Outcome, AddOutcome::WriteFailed);
        EXPECT_EQ(result.Message,
                  WriteFailedMessage(file_, "its " + c.foreign +
                                                ", is not a frequency from 2 to 50 MHz: it may "
                                                "not be an oscillator file"));
        EXPECT_EQ(ReadBytes(file_), c.bytes);
    }
}

// A sparse file of 8 GiB reads as zeros: refused from its last values alone.
TEST_F(StoreAdd, HugeSparseFileIsRefusedFromItsLastValues) {
    constexpr std::uintmax_t kBytes = std::uintmax_t{8} << 30;
    { std::ofstream out(file_, std::ios::binary); }
    std::error_code ec;
    std::filesystem::resize_file(file_, kBytes, ec);
    if (ec)
        GTEST_SKIP() << "no sparse file of 8 GiB here: " << ec.message();
    const AddResult result = AddCustomOscillator(30.5f, {}, file_);
    EXPECT_EQ(result.Outcome, AddOutcome::WriteFailed);
    EXPECT_EQ(result.Message,
              WriteFailedMessage(file_, "its " + std::to_string(kBytes / 4 - 99) +
                                            "th value (at byte " + std::to_string(kBytes - 400) +
                                            "), 0, is not a frequency from 2 to 50 MHz: it may "
                                            "not be an oscillator file"));
    EXPECT_EQ(std::filesystem::file_size(file_), kBytes);
}

// A file-size limit makes the kernel accept only part of the 4 bytes and
// then refuse the rest: the partial value must be taken back.
TEST_F(StoreAdd, ShortWriteIsRolledBack) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit that makes the system take part of a write; "
                    "StoreAddFaults.FailedWriteOrSyncIsTakenBackAndReported rolls back a short "
                    "write there";
#else
    const Bytes before = LeBytes(Numbered(5, 2));
    WriteBytes(file_, before);
    Child child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = before.size() + 2;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("<setrlimit failed>");
        const AddResult result = AddCustomOscillator(30.5f, {}, file_);
        return std::to_string(static_cast<int>(result.Outcome)) + " " + result.Message;
    });
    EXPECT_EQ(child.Finish(), std::to_string(static_cast<int>(AddOutcome::WriteFailed)) + " " +
                                  WriteFailedMessage(file_, std::strerror(EFBIG)));
    EXPECT_EQ(ReadBytes(file_), before);
#endif
}

TEST_F(StoreAdd, TwoProcessesAppendWithoutLosingOrSplittingValues) {
#ifdef _WIN32
    GTEST_SKIP() << "the two appending children are forked: POSIX only";
#else
    constexpr int kPerChild = 1000;
    // Value number n (0..399; child 0 adds 0..199, child 1 200..399) is the
    // n-th single above 40.5, where the standard table has none.
    const std::uint32_t base = std::bit_cast<std::uint32_t>(40.5f) + 1u;
    auto valueOf = [base](int n) {
        return std::bit_cast<float>(base + static_cast<std::uint32_t>(n));
    };
    ASSERT_LT(valueOf(2 * kPerChild), 40.5504f); // the next standard crystal

    // Both children wait at the gate so that their appends really overlap.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    auto appendAll = [&](int child) {
        return [&, child] {
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
            std::string added; // '1' for each value reported added, else '0'
            for (int i = 0; i < kPerChild; ++i) {
                const AddResult r = AddCustomOscillator(valueOf(child * kPerChild + i), {}, file_);
                added += r.Outcome == AddOutcome::Added ? '1' : '0';
            }
            return added;
        };
    };
    Child first(appendAll(0));
    Child second(appendAll(1));
    close(gate[0]);
    close(gate[1]);
    const std::string reports[2] = {first.Finish(), second.Finish()};

    const Bytes bytes = ReadBytes(file_);
    ASSERT_EQ(bytes.size() % 4, 0u);
    std::vector<long> numbers; // the file as value numbers, -1 for a stranger
    for (float v : DecodeLe(bytes)) {
        const long n = static_cast<long>(std::bit_cast<std::uint32_t>(v)) - static_cast<long>(base);
        numbers.push_back(n >= 0 && n < 2 * kPerChild ? n : -1);
    }
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), -1), 0);
    for (int child = 0; child < 2; ++child) {
        SCOPED_TRACE(testing::Message() << "child " << child);
        EXPECT_EQ(reports[child], std::string(kPerChild, '1'));
        // All of the child's values, once each and in the order it added them.
        std::vector<long> expected, found;
        for (int i = 0; i < kPerChild; ++i)
            expected.push_back(child * kPerChild + i);
        std::copy_if(numbers.begin(), numbers.end(), std::back_inserter(found),
                     [&](long n) { return n >= 0 && n / kPerChild == child; });
        EXPECT_EQ(found, expected);
    }
#endif
}

} // namespace
} // namespace k7::test
