// SPDX-License-Identifier: MIT
// The CAN question's readers: any text gives a value or one line that names
// the option, and what they read the exact search takes without failing,
// its rows inside the window and the ranges they were read for.

#include "fuzz_common.h"
#include "k7/core/can.h"
#include "k7/core/can_options.h"

#include <array>
#include <string>
#include <string_view>

using namespace k7fuzz;

namespace {

template <typename Reading> bool OneOf(const Reading& r, bool read, std::string_view subject) {
    Check(read != !r.Error.empty(), "a value or a message, never both");
    if (!read) {
        Check(r.Error.starts_with(subject) && r.Error.find('\n') == std::string::npos,
              "the message is one line that names the option");
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Five texts separated by NUL bytes: a range, a count, a decimal, a
    // sample-point window and a filter.
    std::array<std::string, 5> texts;
    std::size_t field = 0;
    for (std::size_t i = 0; i < size && field < texts.size(); ++i) {
        if (data[i] == 0) {
            ++field;
        } else {
            texts[field].push_back(static_cast<char>(data[i]));
        }
    }
    k7::CanQuestion q;
    const auto range = k7::ReadCanRange(texts[0], "--brp", k7::kDefaultCanBrp, k7::kCanBrpLimit);
    if (OneOf(range, range.Value.has_value(), "--brp")) {
        Check(range.Value->Min >= 1 && range.Value->Min <= range.Value->Max &&
                  range.Value->Max <= k7::kCanBrpLimit,
              "a range read lies inside its limits, forwards");
        q.Brp = *range.Value;
    }
    const auto count = k7::ReadCanCount(texts[1], "--bitrate");
    if (OneOf(count, count.Value.has_value(), "--bitrate")) {
        q.Bitrate = *count.Value;
    }
    const auto decimal = k7::ReadCanDecimal(texts[2], "--rate-error", "a percentage");
    if (OneOf(decimal, decimal.Value.has_value(), "--rate-error")) {
        const auto again = k7::ReadCanDecimal(*decimal.Value, "--rate-error", "a percentage");
        Check(again.Value == decimal.Value, "a decimal read reads back as itself");
        q.RateError = *decimal.Value;
        q.DelayNs = *decimal.Value;
    }
    const auto window = k7::ReadCanSamplePoints(texts[3], "--sample-point");
    if (OneOf(window, window.Min.has_value(), "--sample-point")) {
        q.SamplePointMin = *window.Min;
        q.SamplePointMax = *window.Max;
    }
    const auto filter = k7::ReadCanFilter(texts[4], "--can");
    OneOf(filter, filter.Bitrate.has_value(), "--can");

    const k7::CanSearch search(q);
    const auto result = search.Timings(24.0f);
    Check(search.HasTiming(24.0f) == !result.Rows.empty(), "the filter agrees with the list");
    for (const auto& row : result.Rows) {
        const auto& t = row.Timing;
        Check(t.Brp >= q.Brp.Min && t.Brp <= q.Brp.Max && t.Tq == 1 + t.Tseg1 + t.Tseg2 &&
                  t.Tseg1 > t.Prop && t.Sjw >= 1,
              "a listed timing keeps the ranges and PS1 >= 1");
    }
    return 0;
}
