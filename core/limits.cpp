// SPDX-License-Identifier: MIT
#include "k7/core/limits.h"

#include "k7/core/choice.h"
#include "k7/core/convert.h"
#include "k7/core/quote.h"
#include "k7/core/registers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace k7 {
namespace {

struct Bounds {
    float Min;
    float Max;
};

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

// Bounds are not negative; zero is a bound a user may well give.
std::string BoundText(float value, char sep = '.') {
    auto text = value > 0.0f ? ShortestDecimal(value) : std::string("0");
    std::replace(text.begin(), text.end(), '.', sep);
    return text;
}

std::string BoundsText(Bounds b, char sep) {
    return BoundText(b.Min, sep) + " to " + BoundText(b.Max, sep) + " MHz";
}

std::string RangeText(const LimitRange& range, char sep) {
    if (!range.Given()) {
        return {};
    }
    return (range.Min ? BoundText(*range.Min, sep) : std::string()) + ":" +
           (range.Max ? BoundText(*range.Max, sep) : std::string());
}

struct BoundReading {
    std::optional<float> Value; // nothing for an empty side
    std::string Error;
};

BoundReading ReadBound(std::string_view side, std::string_view subject, char sep) {
    if (side.empty()) {
        return {};
    }
    // The number reader takes a lone decimal point as 0, a bound nobody
    // typed.
    if (std::none_of(side.begin(), side.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return {std::nullopt, NotADecimalNumber(subject, side)};
    }
    const auto value = TextToSingle(side, sep);
    if (!value) {
        if (IsDecimalSyntax(side, sep)) {
            return {std::nullopt, std::string(subject) + " " + Quote(side) +
                                      " is out of range: a bound must be finite in single "
                                      "precision"};
        }
        return {std::nullopt, NotADecimalNumber(subject, side)};
    }
    if (std::signbit(*value) && *value != 0.0f) {
        return {std::nullopt, std::string(subject) + " " + Quote(side) + " is negative"};
    }
    if (std::isinf(*value)) {
        return {std::nullopt, std::string(subject) + " " + Quote(side) +
                                  " is out of range: a bound must be finite in single precision"};
    }
    return {std::fabs(*value), {}};
}

} // namespace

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
    return RangeOf(const_cast<ExpertLimits&>(limits), kind); // NOLINT(*-const-cast)
}

LimitRangeReading ReadLimitRange(std::string_view text, std::string_view subject, char sep) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        return {std::nullopt, std::string(subject) + " " + Quote(text) +
                                  " is not MIN:MAX in MHz (an empty side keeps the family's, "
                                  "as in :140)"};
    }
    return ReadLimitSides(text.substr(0, colon), text.substr(colon + 1), subject, sep);
}

LimitRangeReading ReadLimitSides(std::string_view min, std::string_view max,
                                 std::string_view subject, char sep) {
    const std::string name(subject);
    const auto low = ReadBound(min, name + " MIN", sep);
    if (!low.Error.empty()) {
        return {std::nullopt, low.Error};
    }
    const auto high = ReadBound(max, name + " MAX", sep);
    if (!high.Error.empty()) {
        return {std::nullopt, high.Error};
    }
    return {LimitRange{low.Value, high.Value}, {}};
}

LimitBoundTexts FamilyBoundTexts(McuFamily family, LimitKind kind, char sep) {
    const auto own = FamilyBounds(ProfileFor(family), kind);
    return {BoundText(own.Min, sep), BoundText(own.Max, sep)};
}

std::string LimitSideText(std::optional<float> side) {
    return side ? BoundText(*side) : std::string();
}

std::string LimitRangeText(const LimitRange& range) {
    return RangeText(range, '.');
}

FamilyProfile LimitedProfile(McuFamily family, const ExpertLimits& limits) {
    const auto own = ProfileFor(family);
    auto profile = own;
    const auto vco = InForce(own, limits, LimitKind::Vco);
    const auto ref = InForce(own, limits, LimitKind::Ref);
    const auto bus = InForce(own, limits, LimitKind::Bus);
    profile.VcoMin = vco.Min;
    profile.VcoMax = vco.Max;
    profile.RefMin = ref.Min;
    profile.RefMax = ref.Max;
    profile.BusMin = bus.Min;
    profile.BusMax = bus.Max;
    return profile;
}

LimitsCheck CheckLimits(McuFamily family, const ExpertLimits& limits,
                        std::span<const std::string_view, 3> subjects, char sep) {
    const auto own = ProfileFor(family);
    for (std::size_t i = 0; i < std::size(kLimitKinds); ++i) {
        const auto kind = kLimitKinds[i];
        const auto b = InForce(own, limits, kind);
        if (b.Min > b.Max) {
            return {kind, std::string(subjects[i]) + " " +
                              Quote(RangeText(RangeOf(limits, kind), sep)) + " gives " +
                              BoundsText(b, sep) + " for " + std::string(FamilyName(family)) +
                              ": its MIN lies above its MAX"};
        }
    }
    return {};
}

bool LimitsChanged(McuFamily family, const ExpertLimits& limits) {
    return LimitedProfile(family, limits) != ProfileFor(family);
}

namespace {

template <typename Settings> void DropWideDividers(Settings& settings) {
    // The first setting of a bus clock's run has the run's smallest SYNR, so
    // a bus choice dropped here had no setting that fits.
    std::erase_if(settings, [](const PllSolution& s) { return s.Synr > kDividerFieldMax; });
}

} // namespace

SearchResult SearchWithinLimits(McuFamily family, const ExpertLimits& limits, float oscFreq) {
    auto result = SearchSolutions(LimitedProfile(family, limits), oscFreq);
    DropWideDividers(result.Solutions);
    DropWideDividers(result.BusChoices);
    return result;
}

void SearchBusChoicesWithinLimits(McuFamily family, const ExpertLimits& limits, float oscFreq,
                                  std::vector<PllSolution>& choices) {
    SearchBusChoicesInto(LimitedProfile(family, limits), oscFreq, choices);
    DropWideDividers(choices);
}

std::uint8_t SettingBreaches(McuFamily family, float oscFreq, const PllSolution& setting) {
    const auto own = ProfileFor(family);
    // The clocks the registers would be written from, not the whole setting:
    // a list of wide limits asks this of tens of thousands of entries.
    const float vco = VcoFrequency(oscFreq, setting);
    const float ref = ReferenceFrequency(oscFreq, setting);
    const bool internal = family == McuFamily::K7M && oscFreq == 1.0f;
    const auto outside = [](float v, float lo, float hi) { return v < lo || v > hi; };
    std::uint8_t breaches = 0;
    if (outside(vco, own.VcoMin, own.VcoMax)) {
        breaches |= kBreachVco;
    }
    if (!internal && outside(ref, own.RefMin, own.RefMax)) {
        breaches |= kBreachRef;
    }
    if (outside(setting.Fbus, own.BusMin, own.BusMax)) {
        breaches |= kBreachBus;
    }
    if (!VcoInFieldBand(vco)) {
        breaches |= kBreachVcoField;
    }
    if (!internal && !RefInFieldBand(ref)) {
        breaches |= kBreachRefField;
    }
    return breaches;
}

std::string BreachText(std::uint8_t breaches) {
    static constexpr std::array<std::string_view, 5> kNames{"vco", "ref", "bus", "vco-field",
                                                            "ref-field"};
    std::string text;
    for (std::size_t bit = 0; bit < kNames.size(); ++bit) {
        if ((breaches & (1U << bit)) != 0) {
            text += text.empty() ? "" : ",";
            text += kNames[bit];
        }
    }
    return text;
}

std::string BreachFieldText(std::uint8_t breaches) {
    return breaches == 0 ? std::string("none") : BreachText(breaches);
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

std::string LimitOptionsText(const ExpertLimits& limits) {
    std::string text;
    for (const auto kind : kLimitKinds) {
        const auto& range = RangeOf(limits, kind);
        if (range.Given()) {
            text += " --" + std::string(LimitKey(kind)) + "-range " + LimitRangeText(range);
        }
    }
    return text;
}

std::string LimitsLinkSegment(const ExpertLimits& limits) {
    std::string segment;
    for (const auto kind : kLimitKinds) {
        const auto& range = RangeOf(limits, kind);
        if (range.Given()) {
            segment += segment.empty() ? "" : ",";
            segment += std::string(LimitKey(kind)) + "=" + LimitRangeText(range);
        }
    }
    return segment;
}

std::optional<ExpertLimits> ReadLimitsLinkSegment(std::string_view segment) {
    ExpertLimits limits;
    std::array<bool, 3> seen{};
    while (!segment.empty()) {
        const auto comma = segment.find(',');
        const auto item = segment.substr(0, comma);
        segment = comma == std::string_view::npos ? std::string_view() : segment.substr(comma + 1);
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
        auto& once = seen.at(static_cast<std::size_t>(*kind));
        const auto read = ReadLimitRange(item.substr(equals + 1), key, '.');
        if (once || !read.Range || !read.Range->Given()) {
            return std::nullopt;
        }
        once = true;
        RangeOf(limits, *kind) = *read.Range;
    }
    if (!limits.Given()) {
        return std::nullopt;
    }
    return limits;
}

} // namespace k7
