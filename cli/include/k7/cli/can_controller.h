// SPDX-License-Identifier: MIT
#pragma once
// The CAN controller's options, read alike by every subcommand that takes
// them: its ranges, the largest SJW and the bus's delay.

#include "k7/cli/commands.h"
#include "k7/core/can.h"
#include "k7/core/can_options.h"

#include <optional>
#include <string>

namespace k7::cli {

// Reads `options`' brp, tseg1, tseg2, tq, sjwMax and delay into `q`, each
// given one as bad usage when it does not read. Without `segmentRanges`
// (a timing decoded) brp, tseg1 and tseg2 are left to the caller. Each
// option read is added to `written` as the header's command writes it.
template <typename Options>
void ReadCanController(const Options& options, bool segmentRanges, CanQuestion& q,
                       std::string& written) {
    const auto range = [&](const std::optional<std::string>& text, const char* name, CanRange& into,
                           std::uint32_t limit) {
        if (text) {
            into = ValueOf(ReadCanRange(*text, name, into, limit));
            written += std::string(" ") + name + " " + std::to_string(into.Min) + ":" +
                       std::to_string(into.Max);
        }
    };
    if (segmentRanges) {
        range(options.brp, "--brp", q.Brp, kCanBrpLimit);
        range(options.tseg1, "--tseg1", q.Tseg1, kCanTseg1Limit);
        range(options.tseg2, "--tseg2", q.Tseg2, kCanTseg2Limit);
    }
    range(options.tq, "--tq", q.Tq, kCanTqLimit);
    if (options.sjwMax) {
        q.SjwMax = ValueOf(ReadCanCount(*options.sjwMax, "--sjw-max", kCanSjwLimit));
        written += " --sjw-max " + std::to_string(q.SjwMax);
    }
    if (options.delay) {
        q.DelayNs = ValueOf(ReadCanDecimal(*options.delay, "--delay", "a delay in ns"));
        written += " --delay " + q.DelayNs;
    }
}

} // namespace k7::cli
