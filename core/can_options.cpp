// SPDX-License-Identifier: MIT
#include "k7/core/can_options.h"

#include "exact_text.h"

#include "k7/core/choice.h"
#include "k7/core/quote.h"

#include <algorithm>

namespace k7 {
namespace {

// A decimal written with `sep` in the plain form with '.'.
std::optional<std::string> Canonical(std::string_view text, char sep) {
    if (sep != '.' && text.find('.') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), sep, '.');
    return CanonicalDecimal(dotted);
}

} // namespace

CanRangeReading ReadCanRange(std::string_view text, std::string_view subject, CanRange defaults,
                             std::uint32_t limit) {
    const auto colon = text.find(':');
    const auto fail = [&] {
        return CanRangeReading{std::nullopt, Named(subject, text) +
                                                 " is not a range MIN:MAX of whole numbers "
                                                 "from 1 to " +
                                                 std::to_string(limit)};
    };
    if (colon == std::string_view::npos) {
        return fail();
    }
    const auto minText = text.substr(0, colon);
    const auto maxText = text.substr(colon + 1);
    const auto min =
        minText.empty() ? std::optional(defaults.Min) : detail::WholeFromOne(minText, limit);
    const auto max =
        maxText.empty() ? std::optional(defaults.Max) : detail::WholeFromOne(maxText, limit);
    if (!min || !max) {
        return fail();
    }
    if (*min > *max) {
        return {std::nullopt, Named(subject, text) + " runs backwards: MIN " +
                                  std::to_string(*min) + " is above MAX " + std::to_string(*max)};
    }
    return {CanRange{*min, *max}, {}};
}

CanCountReading ReadCanCount(std::string_view text, std::string_view subject, std::uint32_t limit) {
    if (const auto value = detail::WholeFromOne(text, limit)) {
        return {value, {}};
    }
    return {std::nullopt,
            Named(subject, text) + " is not a whole number from 1 to " + std::to_string(limit)};
}

CanDecimalReading ReadCanDecimal(std::string_view text, std::string_view subject,
                                 std::string_view what, char sep) {
    if (auto canonical = Canonical(text, sep)) {
        return {std::move(canonical), {}};
    }
    return {std::nullopt, Named(subject, text) + " is not " + std::string(what) + " of 0 or more"};
}

CanWindowReading ReadCanSamplePoints(std::string_view text, std::string_view subject, char sep) {
    const auto colon = text.find(':');
    const auto fail = [&] {
        return CanWindowReading{std::nullopt, std::nullopt,
                                Named(subject, text) + " is not a range MIN:MAX of percentages "
                                                       "from 0 to 100"};
    };
    if (colon == std::string_view::npos) {
        return fail();
    }
    const auto side = [sep](std::string_view part, const char* empty) {
        return part.empty() ? std::optional<std::string>(empty) : Canonical(part, sep);
    };
    auto min = side(text.substr(0, colon), "0");
    auto max = side(text.substr(colon + 1), "100");
    if (!min || !max || CompareDecimals(*min, "100") > 0 || CompareDecimals(*max, "100") > 0) {
        return fail();
    }
    if (CompareDecimals(*min, *max) > 0) {
        return {std::nullopt, std::nullopt,
                Named(subject, text) + " runs backwards: MIN " + *min + " is above MAX " + *max};
    }
    return {std::move(min), std::move(max), {}};
}

CanFilterReading ReadCanFilter(std::string_view text, std::string_view subject) {
    const auto colon = text.find(':');
    const auto rate = detail::WholeFromOne(text.substr(0, colon), UINT32_MAX);
    const auto error = colon == std::string_view::npos ? std::optional<std::string>("0")
                                                       : CanonicalDecimal(text.substr(colon + 1));
    if (!rate || !error) {
        return {std::nullopt,
                {},
                Named(subject, text) + " is not R[:ERR]: a bit rate in bit/s from 1, and the "
                                       "error in percent its timings may have"};
    }
    return {rate, *error, {}};
}

} // namespace k7
