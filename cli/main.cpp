// SPDX-License-Identifier: MIT
#include "k7/cli/k7pll.h"
#include "k7/cli/output.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#endif

namespace {

// A standard descriptor the caller closed: reopened on the null device so
// that no file the tool opens takes its number, and the stream on it
// reported as failed.
std::error_code PlugClosedDescriptors() {
    std::error_code stdoutFailure;
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            if (fd == 1) {
                stdoutFailure = std::error_code(EBADF, std::generic_category());
            }
            // The lowest free number is `fd`, since every lower one is open.
            ::open("/dev/null", O_RDWR);
        }
    }
#endif
    return stdoutFailure;
}

} // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A write over the file-size limit then fails, and the add takes it back.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    // A reader that went away is output not written, as a full disk is: an
    // add that saved its value still says so, and no listing ends unsaid.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    k7::cli::DescriptorOutput stdoutBuffer(1, PlugClosedDescriptors());
    std::ostream out(&stdoutBuffer);
    try {
        k7::cli::KeepMemoryForOutOfMemory();
        const std::vector<std::string> args(argv + 1, argv + argc);
        return k7::cli::RunK7pll(args, out, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "k7pll: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "k7pll: " << e.what() << '\n';
    }
    return 3;
}
