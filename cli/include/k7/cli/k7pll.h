// SPDX-License-Identifier: MIT
#pragma once
// The k7pll command-line tool as a function, so that it runs in-process as
// well as from main().

#include "k7/cli/exit_status.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace k7::cli {

// Runs the tool on `args` (the command line without the program name),
// writing results to `out` and notices, messages and errors to `err`, and
// returns its exit status. The output is flushed and checked at the end
// whatever the subcommand: when it did not all reach `out`, that is a
// failure of its own.
int RunK7pll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace k7::cli
