// SPDX-License-Identifier: MIT
#include "k7/core/link.h"

#include "k7/core/choice.h"
#include "k7/core/convert.h"
#include "k7/core/limit_reading.h"
#include "k7/core/limit_texts.h"

#include <algorithm>
#include <array>
#include <utility>

namespace k7 {

// Builds and takes apart the links that name a family, an oscillator, a bus clock and limits.
// LinkText joins the parts with slashes and LinkSegments cuts at them; the limits part has its own
// writer and strict reader. NearestDecimals finds the list entries on either side of a decimal
// that is wanted.
std::vector<std::string> LinkSegments(std::string_view link) {
    // Only one closing slash is ignored: "a/b/" gives two segments, "a/b//" gives a third, empty
    // one. An empty link gives a single empty segment.
    if (!link.empty() && link.back() == '/') {
        link.remove_suffix(1);
    }
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const auto slash = link.find('/', begin);
        parts.emplace_back(link.substr(begin, slash - begin));
        if (slash == std::string_view::npos) {
            return parts;
        }
        begin = slash + 1;
    }
}

// For the texts "8", "10" and "12" and a wanted "10.5", Below is 1 and Above is 2. An entry equal
// to the wanted value counts for neither side, and texts that are not decimals are skipped.
NearestEntries NearestDecimals(const std::vector<std::string>& texts, std::string_view wanted) {
    NearestEntries nearest;
    std::optional<std::string> below;
    std::optional<std::string> above;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto value = CanonicalDecimal(texts[i]);
        if (!value) {
            continue;
        }
        const int side = CompareDecimals(*value, wanted);
        // The strict comparison keeps the first of equal entries, and the list need not be sorted.
        if (side < 0 && (!below || CompareDecimals(*value, *below) > 0)) {
            below = value;
            nearest.Below = i;
        } else if (side > 0 && (!above || CompareDecimals(*value, *above) < 0)) {
            above = value;
            nearest.Above = i;
        }
    }
    return nearest;
}

std::string OscillatorLinkText(std::string_view text, float osc) {
    // The user's own digits are kept where the text is a decimal; otherwise the searched frequency
    // is written.
    return CanonicalDecimal(text).value_or(ShortestDecimal(osc));
}

// Each part needs the one before it, as position gives it its meaning: without an oscillator the
// bus is left out, and without a bus the limits are.
std::string LinkText(McuFamily family, std::string_view oscillator, std::string_view bus,
                     const ExpertLimits& limits) {
    std::string link = "#" + std::string(FamilyName(family));
    if (oscillator.empty()) {
        return link;
    }
    link += '/';
    link += oscillator;
    if (bus.empty()) {
        return link;
    }
    link += '/';
    link += bus;
    if (limits.Given()) {
        link += '/' + LimitsLinkSegment(limits);
    }
    return link;
}

std::string LimitsLinkSegment(const ExpertLimits& limits) {
    std::string segment;
    for (const auto kind : kLimitKinds) {
        const auto& range = RangeOf(limits, kind);
        if (range.Given()) {
            segment += segment.empty() ? "" : ",";
            // A range with only a MAX of 140 gives "vco=:140"; the unset side stays empty, so the
            // reader leaves it to the family.
            segment += std::string(LimitKey(kind)) + "=" + LimitRangeText(range);
        }
    }
    return segment;
}

// Refuses the whole segment on any irregular item, so limits are never applied in part.
std::optional<ExpertLimits> ReadLimitsLinkSegment(std::string_view segment) {
    ExpertLimits limits;
    std::array<bool, 3> seen{};
    while (!segment.empty()) {
        const auto comma = segment.find(',');
        const auto item = segment.substr(0, comma);
        segment = comma == std::string_view::npos ? std::string_view() : segment.substr(comma + 1);
        // A closing comma leaves nothing to read and would otherwise end the loop as if the
        // segment were complete.
        if (comma != std::string_view::npos && segment.empty()) {
            return std::nullopt;
        }
        const auto equals = item.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const auto key = item.substr(0, equals);
        const auto* kind = std::find_if(std::begin(kLimitKinds), std::end(kLimitKinds),
                                        [key](LimitKind k) { return LimitKey(k) == key; });
        if (kind == std::end(kLimitKinds)) {
            return std::nullopt;
        }
        // The kind's numeric value is the index here, so the kinds must keep the values 0 to 2;
        // at() throws on others.
        auto& once = seen.at(static_cast<std::size_t>(*kind));
        const auto read = ReadLimitRange(item.substr(equals + 1), key, '.');
        // A repeated key is refused, and so is a bare "vco=:", which reads as a range but gives no
        // bound.
        if (once || !read.Range || !read.Range->Given()) {
            return std::nullopt;
        }
        once = true;
        RangeOf(limits, *kind) = *read.Range;
    }
    // Reached with no limits only for an empty segment.
    if (!limits.Given()) {
        return std::nullopt;
    }
    return limits;
}

} // namespace k7
