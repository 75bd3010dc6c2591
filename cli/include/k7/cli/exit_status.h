// SPDX-License-Identifier: MIT
#pragma once
// The exit statuses of k7pll, which every subcommand leaves.

namespace k7::cli {

enum ExitStatus : int {
    kExitDone = 0,
    kExitNegative = 1, // the add rule refused the value, no oscillator within tolerance, ...
    kExitUsage = 2,    // bad usage or input
    kExitSystem = 3,   // the system failed the tool: output or file not written, file locked,
                       // out of memory
};

} // namespace k7::cli
