// SPDX-License-Identifier: MIT
#pragma once
// The link grammar: "#K7RA/12/48/vco=32:140", a family, an oscillator, a
// bus clock and limits, each segment optional after the family.

#include "k7/core/family.h"
#include "k7/core/limits.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// The link's segments as written between its slashes, the family first
// (the text after '#', percent escapes already decoded). A slash at the end
// starts no segment: "K7RA/12/48/" is "K7RA/12/48".
std::vector<std::string> LinkSegments(std::string_view link);

// Of `texts` (a list's entries, in list order), the positions of the
// nearest below and above the plain decimal `wanted`, each the first entry
// of its value; none on a side with no entry, nor for entries that are no
// plain decimals. Exact: the decimals are compared digit by digit.
struct NearestEntries {
    std::optional<std::size_t> Below;
    std::optional<std::size_t> Above;
};
NearestEntries NearestDecimals(const std::vector<std::string>& texts, std::string_view wanted);

// The oscillator's segment: its list text as the plain decimal that links
// compare ("12.0000" gives "12"), else the shortest decimal of its value.
std::string OscillatorLinkText(std::string_view text, float osc);

// "#K7RA/12/48/vco=32:140": the segments given, in order; an empty one and
// those after it are left out, and limits with no range given write none.
std::string LinkText(McuFamily family, std::string_view oscillator = {}, std::string_view bus = {},
                     const ExpertLimits& limits = {});

// A link's fourth segment, "vco=32:140,ref=0.5:", and back. Reading refuses
// an unknown or repeated key, a bad range and a segment that gives none.
std::string LimitsLinkSegment(const ExpertLimits& limits);
std::optional<ExpertLimits> ReadLimitsLinkSegment(std::string_view segment);

} // namespace k7
