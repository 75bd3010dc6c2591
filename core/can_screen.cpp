// SPDX-License-Identifier: MIT
#include "k7/core/can_screen.h"

#include "k7/core/can.h"
#include "k7/core/can_options.h"
#include "k7/core/screen_text.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace k7 {
namespace {

constexpr std::array<const char*, kCanFieldCount> kLabels{"Bit rate (bit/s)",
                                                          "BRP",
                                                          "TSEG1",
                                                          "TSEG2",
                                                          "NBT (quanta)",
                                                          "SJW maximum",
                                                          "Delay (ns)",
                                                          "Rate error (%)",
                                                          "Sample point (%)",
                                                          "Oscillator tolerance (ppm)"};

constexpr std::array<const char*, kCanFieldCount> kHints{
    "The wanted bit rate, a whole number of bit/s",
    "The prescaler's range, MIN:MAX",
    "The range of TSEG1 (PROP and phase segment 1) in quanta, MIN:MAX",
    "The range of TSEG2 (phase segment 2) in quanta, MIN:MAX",
    "The range of quanta per bit, 1 + TSEG1 + TSEG2, MIN:MAX",
    "The largest synchronisation jump width in quanta",
    "The bus's round-trip propagation delay, which PROP covers",
    "The largest error of the bit rate listed; 0 lists exact rates only",
    "The sample points listed, MIN:MAX",
    "The oscillators' tolerance that each timing's own must hold"};

// A subject for the readers' messages: the label without its unit.
std::string Subject(CanField field) {
    std::string label = kLabels[static_cast<std::size_t>(field)];
    return label.substr(0, label.find(" ("));
}

// The question read from the fields, or the first field's message.
struct FieldsRead {
    CanQuestion question;
    std::optional<CanField> error;
    std::string message;
};

FieldsRead ReadFields(const CanFields& fields, char sep) {
    FieldsRead read;
    auto& q = read.question;
    const auto text = [&](CanField field) { return Trimmed(fields[field]); };
    // A refusal says which separator the fields read when the other one is
    // what spoils a number, on either side of a range.
    const auto fail = [&](CanField field, const std::string& message) {
        std::string hint;
        std::string_view rest = text(field);
        while (hint.empty()) {
            const auto colon = rest.find(':');
            hint = SeparatorHint(rest.substr(0, colon), sep);
            if (colon == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(colon + 1);
        }
        read.error = field;
        read.message = hint.empty() ? Sentence(message) : hint;
        return read;
    };
    const auto count = ReadCanCount(text(CanField::Bitrate), Subject(CanField::Bitrate));
    if (!count.Value) {
        return fail(CanField::Bitrate, count.Error);
    }
    q.Bitrate = *count.Value;
    const std::pair<CanField, std::pair<CanRange*, std::uint32_t>> ranges[] = {
        {CanField::Brp, {&q.Brp, kCanBrpLimit}},
        {CanField::Tseg1, {&q.Tseg1, kCanTseg1Limit}},
        {CanField::Tseg2, {&q.Tseg2, kCanTseg2Limit}},
        {CanField::Tq, {&q.Tq, kCanTqLimit}}};
    for (const auto& [field, into] : ranges) {
        const auto range = ReadCanRange(text(field), Subject(field), *into.first, into.second);
        if (!range.Value) {
            return fail(field, range.Error);
        }
        *into.first = *range.Value;
    }
    const auto sjw = ReadCanCount(text(CanField::SjwMax), Subject(CanField::SjwMax), kCanSjwLimit);
    if (!sjw.Value) {
        return fail(CanField::SjwMax, sjw.Error);
    }
    q.SjwMax = *sjw.Value;
    const std::pair<CanField, std::pair<std::string*, const char*>> decimals[] = {
        {CanField::Delay, {&q.DelayNs, "a delay in ns"}},
        {CanField::RateError, {&q.RateError, "a percentage"}},
        {CanField::OscPpm, {&q.OscPpm, "a tolerance in ppm"}}};
    for (const auto& [field, into] : decimals) {
        const auto value = ReadCanDecimal(text(field), Subject(field), into.second, sep);
        if (!value.Value) {
            return fail(field, value.Error);
        }
        *into.first = *value.Value;
    }
    const auto window =
        ReadCanSamplePoints(text(CanField::SamplePoint), Subject(CanField::SamplePoint), sep);
    if (!window.Min) {
        return fail(CanField::SamplePoint, window.Error);
    }
    q.SamplePointMin = *window.Min;
    q.SamplePointMax = *window.Max;
    return read;
}

} // namespace

CanFields DefaultCanFields() {
    const auto range = [](const CanRange& r) {
        return std::to_string(r.Min) + ":" + std::to_string(r.Max);
    };
    const CanQuestion q;
    CanFields fields;
    fields.Texts = {std::to_string(q.Bitrate),
                    range(q.Brp),
                    range(q.Tseg1),
                    range(q.Tseg2),
                    range(q.Tq),
                    std::to_string(q.SjwMax),
                    q.DelayNs,
                    q.RateError,
                    q.SamplePointMin + ":" + q.SamplePointMax,
                    q.OscPpm};
    return fields;
}

CanScreen MakeCanScreen(const Calculator& calc, const CanFields& fields) {
    const char sep = calc.Separator();
    CanScreen screen;
    screen.Title = "CAN bit timing";
    screen.ClockLabel = "CAN clock";
    screen.ClockChoices = {"Bus clock", "Oscillator"};
    screen.ComputeText = "Compute";
    screen.ListName = "CAN bit timings";
    for (std::size_t i = 0; i < kCanFieldCount; ++i) {
        screen.FieldLabels[i] = kLabels[i];
        screen.FieldHints[i] = kHints[i];
    }
    screen.Headers = {"",
                      "BRP",
                      "NBT",
                      "TSEG1",
                      "TSEG2",
                      "PROP",
                      "SJW",
                      "Rate (bit/s)",
                      "Error (%)",
                      "Sample point (%)",
                      "Tolerance (%)",
                      "Within"};
    const auto bus = calc.ChosenBus();
    if (!calc.HasOscillator() || !bus) {
        screen.Message = "No bus clock chosen: choose one in the main window.";
        return screen;
    }
    const bool fromBus = fields.Clock == CanClockSource::Bus;
    const float clock = fromBus ? calc.BusChoices()[*bus].Fbus : calc.State().OscFreq;
    const auto mhz = (fromBus ? calc.BusTexts().at(*bus) : calc.OscillatorText()) + " MHz";
    screen.Title += " at " + mhz;
    screen.ClockText = mhz + (fromBus ? ", the bus clock" : ", the oscillator");
    const auto read = ReadFields(fields, sep);
    if (read.error) {
        screen.Message = read.message;
        screen.Bad = read.error;
        return screen;
    }
    const auto& q = read.question;
    const auto result = CanSearch(q).Timings(clock, sep);
    if (result.TooMany) {
        screen.Message = Sentence(Capitalized(CanTooManyText()));
        return screen;
    }
    if (result.Rows.empty()) {
        screen.Message = Sentence(Capitalized(CanNothingListedText(q, result.Nearest, sep)));
        return screen;
    }
    for (const auto& r : result.Rows) {
        const auto& t = r.Timing;
        CanScreenRow row;
        row.Recommended = screen.Rows.empty();
        row.Within = r.Within;
        row.Cells = {row.Recommended ? "recommended" : "",
                     std::to_string(t.Brp),
                     std::to_string(t.Tq),
                     std::to_string(t.Tseg1),
                     std::to_string(t.Tseg2),
                     std::to_string(t.Prop),
                     std::to_string(t.Sjw),
                     r.Rate,
                     r.Error,
                     r.SamplePoint,
                     r.Tolerance,
                     std::string(CanWithinText(r.Within))};
        screen.Rows.push_back(std::move(row));
    }
    const auto n = result.Rows.size();
    screen.Summary = std::to_string(n) + (n == 1 ? " timing" : " timings") +
                     "; the first is recommended: the least error, then the sample point "
                     "nearest " +
                     WithSeparator(CanRecommendedSamplePoint(q.Bitrate), sep) + " % (at " +
                     std::to_string(q.Bitrate) + " bit/s), then the larger tolerance.";
    return screen;
}

} // namespace k7
