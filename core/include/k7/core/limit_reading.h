// SPDX-License-Identifier: MIT
#pragma once
// The expert limits' ranges read from typed text.

#include "k7/core/limits.h"

#include <optional>
#include <string>
#include <string_view>

namespace k7 {

// "MIN:MAX" in MHz, either side empty ("32:140", ":140", "0.5:"). A bound
// is a decimal number, not negative, finite in single precision (its
// nearest single-precision value). `subject` names the range in the
// message ("--vco-range").
struct LimitRangeReading {
    std::optional<LimitRange> Range;
    std::string Error;
};
LimitRangeReading ReadLimitRange(std::string_view text, std::string_view subject, char sep);
// The same for the two sides typed apart, either empty: the messages name
// them "<subject> MIN" and "<subject> MAX".
LimitRangeReading ReadLimitSides(std::string_view min, std::string_view max,
                                 std::string_view subject, char sep);

} // namespace k7
