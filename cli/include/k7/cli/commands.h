// SPDX-License-Identifier: MIT
#pragma once
// What a subcommand throws when it cannot give its result.

#include <stdexcept>

namespace k7::cli {

// Bad usage or input that only the command itself can recognise (an unknown
// family, an oscillator that is not a positive number, a bus that matches no
// choice). The caller prints it as one line and exits with status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The system failed the tool: a file that exists could not be read, output
// not written. The caller prints it as one line and exits with status 3.
struct SystemError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace k7::cli
