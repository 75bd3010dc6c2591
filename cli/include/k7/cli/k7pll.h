// SPDX-License-Identifier: MIT
#pragma once
// The k7pll command-line tool as a function, so that it runs in-process as
// well as from main().

#include <iosfwd>
#include <string>
#include <vector>

namespace k7::cli {

// Runs the tool on `args` (the command line without the program name),
// writing results to `out` and notices, messages and errors to `err`.
// Returns the exit status: 0 on success, 1 when `add` rejects a value or
// cannot write it or when `target` finds no oscillator within the tolerance,
// 2 for bad usage or input.
int RunK7pll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace k7::cli
