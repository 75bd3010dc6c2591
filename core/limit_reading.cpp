// SPDX-License-Identifier: MIT
#include "k7/core/limit_reading.h"

#include "k7/core/choice.h"
#include "k7/core/convert.h"
#include "k7/core/quote.h"

#include <algorithm>
#include <cmath>

namespace k7 {
namespace {

// Reads typed limits into a LimitRange of two optional bounds. ReadLimitRange cuts MIN:MAX at its
// one colon and hands the parts to ReadLimitSides, which reads MIN and then MAX through ReadBound
// and stops at the first error. A range with MIN above MAX still reads; only the form and value of
// each side are judged here.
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
    // TextToSingle gives nothing for bad syntax and for some values it cannot hold, so
    // IsDecimalSyntax is asked afterwards to choose between the two messages.
    const auto value = TextToSingle(side, sep);
    if (!value) {
        if (IsDecimalSyntax(side, sep)) {
            return {std::nullopt, Named(subject, side) +
                                      " is out of range: a bound must be finite in single "
                                      "precision"};
        }
        return {std::nullopt, NotADecimalNumber(subject, side)};
    }
    // A minus zero passes this test and loses its sign in the fabs below, so -0 gives the bound 0
    // while -5 is refused.
    if (std::signbit(*value) && *value != 0.0f) {
        return {std::nullopt, Named(subject, side) + " is negative"};
    }
    if (std::isinf(*value)) {
        return {std::nullopt, Named(subject, side) +
                                  " is out of range: a bound must be finite in single precision"};
    }
    return {std::fabs(*value), {}};
}

} // namespace

LimitRangeReading ReadLimitRange(std::string_view text, std::string_view subject, char sep) {
    const auto colon = text.find(':');
    // Exactly one colon is accepted: ":140" gives an empty MIN and 140 as MAX, while "140" and
    // "1:2:3" are refused.
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        return {std::nullopt, Named(subject, text) +
                                  " is not MIN:MAX in MHz (an empty side keeps the family's, "
                                  "as in :140)"};
    }
    return ReadLimitSides(text.substr(0, colon), text.substr(colon + 1), subject, sep);
}

LimitRangeReading ReadLimitSides(std::string_view min, std::string_view max,
                                 std::string_view subject, char sep) {
    const std::string name(subject);
    const auto low = ReadBound(min, name + " MIN", sep);
    // Success shows only in the empty Error, because Value is also unset for a side left empty.
    if (!low.Error.empty()) {
        return {std::nullopt, low.Error};
    }
    const auto high = ReadBound(max, name + " MAX", sep);
    if (!high.Error.empty()) {
        return {std::nullopt, high.Error};
    }
    return {LimitRange{low.Value, high.Value}, {}};
}

} // namespace k7
