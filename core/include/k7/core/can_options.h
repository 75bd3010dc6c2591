// SPDX-License-Identifier: MIT
#pragma once
// The CAN bit-timing question as typed: the readers every face shares, each
// giving the value or a one-line message that names `subject` ("--brp").

#include "k7/core/can.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace k7 {

// "MIN:MAX" of whole numbers from 1 to `limit`; an empty side keeps that of
// `defaults`. MIN above MAX is refused.
struct CanRangeReading {
    std::optional<CanRange> Value;
    std::string Error;
};
CanRangeReading ReadCanRange(std::string_view text, std::string_view subject, CanRange defaults,
                             std::uint32_t limit);

// A whole number from 1 to `limit` (a bit rate, an SJW maximum, a decoded
// segment).
struct CanCountReading {
    std::optional<std::uint32_t> Value;
    std::string Error;
};
CanCountReading ReadCanCount(std::string_view text, std::string_view subject,
                             std::uint32_t limit = UINT32_MAX);

// A decimal of 0 or more, written with `sep`, as its plain decimal text with
// '.' ("0.5"): a rate error in percent, a tolerance in ppm, a delay in ns;
// `what` names it in the message ("a percentage").
struct CanDecimalReading {
    std::optional<std::string> Value;
    std::string Error;
};
CanDecimalReading ReadCanDecimal(std::string_view text, std::string_view subject,
                                 std::string_view what, char sep = '.');

// "MIN:MAX" of percentages from 0 to 100 written with `sep`, an empty side
// 0 or 100; the values with '.'.
struct CanWindowReading {
    std::optional<std::string> Min;
    std::optional<std::string> Max;
    std::string Error;
};
CanWindowReading ReadCanSamplePoints(std::string_view text, std::string_view subject,
                                     char sep = '.');

// "R[:ERR]": a bit rate in bit/s and the rate error in percent that its
// timings may have (0 when left out), as a bus list's filter takes them.
struct CanFilterReading {
    std::optional<std::uint32_t> Bitrate;
    std::string RateError = "0";
    std::string Error;
};
CanFilterReading ReadCanFilter(std::string_view text, std::string_view subject);

} // namespace k7
