// SPDX-License-Identifier: MIT
// The tool as a process, where the system fails it: output that cannot be
// written, a file-size limit, too little memory, a reader that went away.
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define K7_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define K7_TEST_SANITIZED 1
#endif
#endif

namespace k7::cli::test {
namespace {

#ifdef _WIN32
// The faults are made with POSIX means: /dev/full, a closed descriptor,
// resource limits, a pipe with no reader, fork and exec.
constexpr const char* kPosixOnly =
    "POSIX process faults (rlimits, signals, /dev/full): none on Windows";
TEST(CliProcess, OutputThatIsNotWrittenIsStatusThree) {
    GTEST_SKIP() << kPosixOnly;
}
TEST(CliProcess, FileSizeLimitIsAFailedWriteTakenBack) {
    GTEST_SKIP() << kPosixOnly;
}
TEST(CliProcess, OutOfMemoryIsOneLineAndStatusThree) {
    GTEST_SKIP() << kPosixOnly;
}
TEST(CliProcess, RunsAtOnceAddTheValueOnce) {
    GTEST_SKIP() << "the runs are forked: POSIX only";
}
TEST(CliProcess, HostnameFileIsRefusedAndLeftAsItWas) {
    GTEST_SKIP() << "no proc file system on Windows";
}
#else

enum class Stdout { DevNull, DevFull, Closed, BrokenPipe };

struct Limits {
    std::optional<rlim_t> addressSpace;
    std::optional<rlim_t> fileSize;
};

struct Process {
    int status = -1; // the exit status, or -1 when a signal ended it
    int signal = 0;
    std::string err;
};

// Runs k7pll with the default handling of every signal, as a shell starts it.
Process RunK7pllProcess(const std::vector<std::string>& args, Stdout to, Limits limits = {}) {
    int errPipe[2];
    int outPipe[2] = {-1, -1};
    if (pipe(errPipe) != 0 || (to == Stdout::BrokenPipe && pipe(outPipe) != 0)) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    if (to == Stdout::BrokenPipe) {
        close(outPipe[0]); // no reader, before the tool can write its first byte
    }
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        dup2(errPipe[1], 2);
        switch (to) {
        case Stdout::DevNull:
        case Stdout::DevFull: {
            const int fd = open(to == Stdout::DevFull ? "/dev/full" : "/dev/null", O_WRONLY);
            dup2(fd, 1);
            close(fd);
            break;
        }
        case Stdout::Closed:
            close(1);
            break;
        case Stdout::BrokenPipe:
            dup2(outPipe[1], 1);
            close(outPipe[1]);
            break;
        }
        close(errPipe[0]);
        close(errPipe[1]);
        auto limit = [](int resource, std::optional<rlim_t> value) {
            if (value) {
                const rlimit l{*value, *value};
                setrlimit(resource, &l);
            }
        };
        limit(RLIMIT_AS, limits.addressSpace);
        limit(RLIMIT_FSIZE, limits.fileSize);
        std::vector<char*> argv{const_cast<char*>(K7_PLL_PATH)};
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(K7_PLL_PATH, argv.data());
        _exit(127);
    }
    if (to == Stdout::BrokenPipe) {
        close(outPipe[1]);
    }
    close(errPipe[1]);
    Process p;
    char buf[4096];
    for (ssize_t n; (n = read(errPipe[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        p.err.append(buf, static_cast<std::size_t>(n));
    }
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        p.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        p.signal = WTERMSIG(status);
    }
    return p;
}

// The tool's lines on stderr, the oscillator notices aside.
std::vector<std::string> ToolLines(const std::string& err) {
    auto lines = Lines(err);
    auto notices = Lines(std::string(kNotice1) + kNotice2);
    std::erase_if(lines, [&](const std::string& l) {
        return std::find(notices.begin(), notices.end(), l) != notices.end();
    });
    return lines;
}

class CliProcess : public TempDirTest {};

TEST_F(CliProcess, OutputThatIsNotWrittenIsStatusThree) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // An add saves its value before it confirms it: a lost confirmation must
    // not send the user to add it again.
    const std::string added = "30.5 MHz was added to '" + PathOf("mine.cfg") +
                              "'; only its confirmation could not be written";
    struct Command {
        std::vector<std::string> args;
        std::string failure; // what the lost output means
    };
    std::ofstream{PathOf("none.cfg")}; // empty: a missing one would be named on stderr
    const std::vector<Command> commands = {
        {{"buses", "--family", "K7RA", "--osc", "50"}, "cannot write output"},
        {{"registers", "--family", "K7M", "--osc", "8", "--all", "--format", "json"},
         "cannot write output"},
        {{"oscillators", "--family", "K7M", "--custom-file", PathOf("none.cfg")},
         "cannot write output"},
        {{"add", "30.5", "--custom-file", PathOf("mine.cfg")}, added},
        {{"--help"}, "cannot write output"},
        {{"buses", "--help"}, "cannot write output"},
    };
    struct Target {
        Stdout to;
        int error;
    };
    // A reader that went away is one more output not written, for a listing
    // as for an add: no subcommand ends unsaid.
    for (const auto& target : {Target{Stdout::DevFull, ENOSPC}, Target{Stdout::Closed, EBADF},
                               Target{Stdout::BrokenPipe, EPIPE}}) {
        std::filesystem::remove(PathOf("mine.cfg"));
        for (const auto& c : commands) {
            SCOPED_TRACE(Join(c.args) + (target.to == Stdout::Closed    ? " >&-"
                                         : target.to == Stdout::DevFull ? " >/dev/full"
                                                                        : " | (reader gone)"));
            const auto p = RunK7pllProcess(c.args, target.to);
            EXPECT_EQ(p.signal, 0);
            EXPECT_EQ(p.status, 3) << p.err;
            EXPECT_EQ(ToolLines(p.err),
                      std::vector<std::string>{"k7pll: " + c.failure + ": " +
                                               std::string(std::strerror(target.error))});
        }
        EXPECT_EQ(std::filesystem::file_size(PathOf("mine.cfg")), 4u);
    }
    // The same runs with an output that takes everything.
    for (const auto& c : commands) {
        std::filesystem::remove(PathOf("mine.cfg"));
        EXPECT_EQ(RunK7pllProcess(c.args, Stdout::DevNull).status, 0) << Join(c.args);
    }
}

// Runs that start together on a file without the value: one adds it, and
// each of the others finds it there, as runs one after another would.
TEST_F(CliProcess, RunsAtOnceAddTheValueOnce) {
    constexpr int kRounds = 30;
    constexpr int kRuns = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto file = PathOf("f" + std::to_string(round) + ".cfg");
        std::ofstream(file, std::ios::binary) << std::string("\0\0\x40\x40", 4); // 3 MHz
        std::vector<pid_t> pids;
        std::vector<std::string> errs;
        for (int k = 0; k < kRuns; ++k) {
            errs.push_back(PathOf("err" + std::to_string(k)));
            const pid_t pid = fork();
            if (pid == 0) {
                const int err = open(errs.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                const int null = open("/dev/null", O_WRONLY);
                dup2(err, 2);
                dup2(null, 1);
                execl(K7_PLL_PATH, K7_PLL_PATH, "add", "20.5", "--custom-file", file.c_str(),
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            ASSERT_GT(pid, 0) << std::strerror(errno);
            pids.push_back(pid);
        }
        int added = 0;
        for (int k = 0; k < kRuns; ++k) {
            int status = 0;
            waitpid(pids[k], &status, 0);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            std::ifstream in(errs[k]);
            const std::string err((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
            if (WEXITSTATUS(status) == 0) {
                ++added;
                EXPECT_EQ(err, "");
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 1);
                EXPECT_EQ(err, "k7pll: Frequency allready defined\n");
            }
        }
        EXPECT_EQ(added, 1);
        EXPECT_EQ(std::filesystem::file_size(file), 8u);
    }
}

// Over the file-size limit the write fails instead of killing the tool, so
// that the part of the value written is taken back.
TEST_F(CliProcess, FileSizeLimitIsAFailedWriteTakenBack) {
    const auto file = PathOf("myosc.cfg");
    const std::string before(12, '\x40');
    std::ofstream(file, std::ios::binary) << before;
    Limits limits;
    limits.fileSize = 14;
    const auto p =
        RunK7pllProcess({"add", "41.4444", "--custom-file", file}, Stdout::DevNull, limits);
    EXPECT_EQ(p.signal, 0);
    EXPECT_EQ(p.status, 3);
    EXPECT_EQ(ToolLines(p.err), std::vector<std::string>{"k7pll: Cannot add the frequency to " +
                                                         file + ": " + std::strerror(EFBIG)});
    EXPECT_EQ(std::filesystem::file_size(file), before.size());
}

// A file of the proc file system is the system's setting: in a UTS
// namespace of its own, an add to the hostname's would change the hostname.
TEST_F(CliProcess, HostnameFileIsRefusedAndLeftAsItWas) {
    const std::string script =
        "printf k7test > /proc/sys/kernel/hostname || exit 90; "
        "\"$0\" add 21.523 --custom-file /proc/sys/kernel/hostname 2>&1; echo \"status $?\"; "
        "echo \"hostname $(cat /proc/sys/kernel/hostname)\"";
    const std::string command =
        "unshare --user --map-root-user --uts sh -c '" + script + "' " + K7_PLL_PATH + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << std::strerror(errno);
    std::string said;
    char buf[512];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) {
        said.append(buf, n);
    }
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        GTEST_SKIP() << "no UTS namespace of its own with a hostname to write here: " << said;
    }
    EXPECT_EQ(said, "k7pll: Cannot add the frequency to /proc/sys/kernel/hostname: a file of the "
                    "proc file system, not a regular file\nstatus 3\nhostname k7test\n");
}

TEST_F(CliProcess, OutOfMemoryIsOneLineAndStatusThree) {
#ifdef K7_TEST_SANITIZED
    GTEST_SKIP() << "a sanitizer's runtime cannot start in 16 MB of address space";
#endif
    Limits limits;
    limits.addressSpace = 16000000;
    const auto p = RunK7pllProcess(
        {"registers", "--family", "K7RA", "--osc", "50", "--all", "--format", "json"},
        Stdout::DevNull, limits);
    EXPECT_EQ(p.signal, 0) << p.err;
    EXPECT_EQ(p.status, 3);
    EXPECT_EQ(ToolLines(p.err), std::vector<std::string>{"k7pll: out of memory"});

    // Memory may run out anywhere, freeing included: whatever the limit, the
    // tool finishes or says so, and is never aborted.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"buses", "--family", "K7RA", "--osc", "50", "--all-settings", "--format", "json"},
             {"registers", "--family", "K7RA", "--osc", "50", "--all", "--format", "json"},
             {"alternatives", "--family", "K7RA", "--osc", "50", "--bus", "25", "--format",
              "json"}}) {
        for (rlim_t megabytes = 8; megabytes <= 40; megabytes += 2) {
            SCOPED_TRACE(Join(args) + " in " + std::to_string(megabytes) + " MiB");
            limits.addressSpace = megabytes << 20;
            const auto run = RunK7pllProcess(args, Stdout::DevNull, limits);
            EXPECT_EQ(run.signal, 0) << run.err;
            if (run.status == 127) {
                continue; // too little for the program to be loaded at all
            }
            EXPECT_EQ(ToolLines(run.err), run.status == 0
                                              ? std::vector<std::string>{}
                                              : std::vector<std::string>{"k7pll: out of memory"});
            EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status;
        }
    }
}

#endif

} // namespace
} // namespace k7::cli::test
