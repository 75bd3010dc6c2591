// SPDX-License-Identifier: MIT
#pragma once
// What a subcommand throws when it cannot give its result.

#include "k7/cli/messages.h"

#include <stdexcept>
#include <string>

namespace k7::cli {

// Bad usage or input that only the command itself can recognise (an unknown
// family, an oscillator that is not a positive number, a bus that matches no
// choice). The caller prints it as one line and exits with status 2.
// Control characters are blanked as the message is made: a NUL byte read
// from a file would otherwise end the message there.
struct UsageError : std::runtime_error {
    explicit UsageError(const std::string& message) : std::runtime_error(Blanked(message)) {}
};

// The system failed the tool: a file that exists could not be read, output
// not written. The caller prints it as one line and exits with status 3.
struct SystemError : std::runtime_error {
    explicit SystemError(const std::string& message) : std::runtime_error(Blanked(message)) {}
};

// The value a core reader read, or its message as bad usage.
template <typename Reading> auto ValueOf(Reading reading) {
    if (!reading.Value) {
        throw UsageError(reading.Error);
    }
    return *reading.Value;
}

} // namespace k7::cli
