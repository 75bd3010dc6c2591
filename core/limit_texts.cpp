// SPDX-License-Identifier: MIT
#include "k7/core/limit_texts.h"

#include "limit_bounds.h"

#include <string>

namespace k7 {

using namespace limits_detail;

// Writes limits as text for fields, links and messages, on top of the helpers in limits_detail. An
// unset side falls back to the family's bound in the descriptive texts but stays empty in the
// range and side texts.
LimitBoundTexts FamilyBoundTexts(McuFamily family, LimitKind kind, char sep) {
    const auto own = FamilyBounds(ProfileFor(family), kind);
    return {BoundText(own.Min, sep), BoundText(own.Max, sep)};
}

std::string LimitSideText(std::optional<float> side) {
    // An unset side gives an empty string and a bound of 0 gives "0", so the two stay distinct.
    return side ? BoundText(*side) : std::string();
}

std::string LimitRangeText(const LimitRange& range) {
    return RangeText(range, '.');
}

std::string LimitsLine(McuFamily family, const ExpertLimits& limits, char sep) {
    const auto text = LimitsText(family, limits, sep);
    return text.empty() ? text : "Limits: " + text;
}

std::string LimitsText(McuFamily family, const ExpertLimits& limits, char sep) {
    const auto own = ProfileFor(family);
    const auto name = std::string(FamilyName(family));
    std::string line;
    for (const auto kind : kLimitKinds) {
        const auto ownBounds = FamilyBounds(own, kind);
        const auto b = InForce(own, limits, kind);
        // Ranges equal to the family's are left out. With an own VCO range of 32 to 80 and only
        // MAX given as 140, the entry reads "VCO 32 to 140 MHz", followed by the family's range in
        // brackets.
        if (b.Min == ownBounds.Min && b.Max == ownBounds.Max) {
            continue;
        }
        line += line.empty() ? "" : "; ";
        line += std::string(LimitTitle(kind)) + " " + BoundsText(b, sep) + " (" + name + ": " +
                BoundsText(ownBounds, sep) + ")";
    }
    return line;
}

std::string LimitsNote(McuFamily family) {
    return "note: these are not the " + std::string(FamilyName(family)) +
           "'s own limits; each setting names the family limits it breaks";
}

} // namespace k7
