// SPDX-License-Identifier: MIT
#include "k7/core/limits.h"

#include "limit_bounds.h"

#include "k7/core/choice.h"
#include "k7/core/convert.h"
#include "k7/core/quote.h"

#include <algorithm>
#include <string>

namespace k7 {

namespace limits_detail {

// Combines the expert limits with a family's own ranges and supplies the keys, titles and number
// texts for them. InForce is the centre: it takes each side from the user's range where given and
// from FamilyBounds otherwise, and CheckLimits tests the result. The switches end on the bus case
// after a break, so every path returns a value.
Bounds FamilyBounds(const FamilyProfile& profile, LimitKind kind) {
    switch (kind) {
    case LimitKind::Vco:
        return {profile.VcoMin, profile.VcoMax};
    case LimitKind::Ref:
        return {profile.RefMin, profile.RefMax};
    case LimitKind::Bus:
        break;
    }
    return {profile.BusMin, profile.BusMax};
}

Bounds InForce(const FamilyProfile& family, const ExpertLimits& limits, LimitKind kind) {
    const auto own = FamilyBounds(family, kind);
    const auto& range = RangeOf(limits, kind);
    return {range.Min.value_or(own.Min), range.Max.value_or(own.Max)};
}

std::string BoundText(float value, char sep) {
    // Zero is written directly as "0"; only positive values go through ShortestDecimal, whose
    // point is then replaced by the separator.
    auto text = value > 0.0f ? ShortestDecimal(value) : std::string("0");
    std::replace(text.begin(), text.end(), '.', sep);
    return text;
}

std::string BoundsText(Bounds b, char sep) {
    return BoundText(b.Min, sep) + " to " + BoundText(b.Max, sep) + " MHz";
}

std::string RangeText(const LimitRange& range, char sep) {
    // A range with neither side gives an empty text instead of a lone colon.
    if (!range.Given()) {
        return {};
    }
    return (range.Min ? BoundText(*range.Min, sep) : std::string()) + ":" +
           (range.Max ? BoundText(*range.Max, sep) : std::string());
}

} // namespace limits_detail

using namespace limits_detail;

// These keys are written into links and matched again by ReadLimitsLinkSegment, so they must stay
// distinct, and changing one stops older links from being read.
std::string_view LimitKey(LimitKind kind) {
    switch (kind) {
    case LimitKind::Vco:
        return "vco";
    case LimitKind::Ref:
        return "ref";
    case LimitKind::Bus:
        break;
    }
    return "bus";
}

std::string_view LimitTitle(LimitKind kind) {
    switch (kind) {
    case LimitKind::Vco:
        return "VCO";
    case LimitKind::Ref:
        return "reference";
    case LimitKind::Bus:
        break;
    }
    return "bus";
}

LimitRange& RangeOf(ExpertLimits& limits, LimitKind kind) {
    switch (kind) {
    case LimitKind::Vco:
        return limits.Vco;
    case LimitKind::Ref:
        return limits.Ref;
    case LimitKind::Bus:
        break;
    }
    return limits.Bus;
}

const LimitRange& RangeOf(const ExpertLimits& limits, LimitKind kind) {
    // The cast only reuses the selection above; the result is const again, so nothing is written
    // through it.
    return RangeOf(const_cast<ExpertLimits&>(limits), kind); // NOLINT(*-const-cast)
}

// The subjects must stand in the order of kLimitKinds, since both are read with the same index.
// Only the first range that runs backwards is reported.
LimitsCheck CheckLimits(McuFamily family, const ExpertLimits& limits,
                        std::span<const std::string_view, 3> subjects, char sep) {
    const auto own = ProfileFor(family);
    for (std::size_t i = 0; i < std::size(kLimitKinds); ++i) {
        const auto kind = kLimitKinds[i];
        const auto b = InForce(own, limits, kind);
        // The bounds in force are compared, so one given side can clash with the family's other
        // side: MIN 50 against an own MAX of 40 is refused. Equal bounds pass.
        if (b.Min > b.Max) {
            return {kind, std::string(subjects[i]) + " " +
                              Quote(RangeText(RangeOf(limits, kind), sep)) + " gives " +
                              BoundsText(b, sep) + " for " + std::string(FamilyName(family)) +
                              ": its MIN lies above its MAX"};
        }
    }
    return {};
}

} // namespace k7
