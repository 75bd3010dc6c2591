// SPDX-License-Identifier: MIT
#pragma once
// Expert limits: the search's VCO, reference and bus ranges set by the user,
// for a test board that runs a part beyond its datasheet. Whatever the
// ranges, a setting must still fit the registers, and every setting that
// breaks one of the family's own limits says which (breaches.h). Here the
// ranges themselves; their reading, texts, search and link segment have
// files of their own.

#include "k7/core/family.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace k7 {

// One range as the user gave it, in MHz; an empty side keeps the family's.
struct LimitRange {
    std::optional<float> Min;
    std::optional<float> Max;

    bool Given() const { return Min.has_value() || Max.has_value(); }
    friend bool operator==(const LimitRange&, const LimitRange&) = default;
};

struct ExpertLimits {
    LimitRange Vco;
    LimitRange Ref;
    LimitRange Bus;

    bool Given() const { return Vco.Given() || Ref.Given() || Bus.Given(); }
    friend bool operator==(const ExpertLimits&, const ExpertLimits&) = default;
};

enum class LimitKind : std::uint8_t { Vco, Ref, Bus };
inline constexpr LimitKind kLimitKinds[] = {LimitKind::Vco, LimitKind::Ref, LimitKind::Bus};

// "vco", "ref", "bus": the keys of a link's limits segment.
std::string_view LimitKey(LimitKind kind);
// "VCO", "reference", "bus": the limit's name in texts.
std::string_view LimitTitle(LimitKind kind);

LimitRange& RangeOf(ExpertLimits& limits, LimitKind kind);
const LimitRange& RangeOf(const ExpertLimits& limits, LimitKind kind);

// Whether each range, its empty sides filled with the family's, runs from
// MIN up to MAX: else which one does not, and the message, its figures with
// `sep` as the decimal point. `subjects` name the ranges in the messages, in
// the order of kLimitKinds ("--vco-range").
struct LimitsCheck {
    std::optional<LimitKind> Bad;
    std::string Error;
};
LimitsCheck CheckLimits(McuFamily family, const ExpertLimits& limits,
                        std::span<const std::string_view, 3> subjects, char sep = '.');

} // namespace k7
