// SPDX-License-Identifier: MIT
#include "k7/core/decode_screen.h"

#include "k7/core/c_export.h"
#include "k7/core/choice.h"
#include "k7/core/screen_text.h"

#include <tuple>

namespace k7 {

// Builds the screen for decoding register bytes, first its labels and placeholders, then the
// answer to what was typed. The overload that takes fields starts from the empty screen, so the
// labels stay in place when it stops early on bad input. It reads the oscillator, then the three
// bytes, and hands them to DecodeSetting, with the calculator's separator used for reading and
// writing alike.
DecodeScreen MakeDecodeScreen(const Calculator& calc) {
    DecodeScreen screen;
    screen.Title = "Decode register bytes";
    screen.RunText = "Decode";
    screen.FamilyLabel = "Family";
    screen.OscLabel = "Oscillator (MHz)";
    screen.SynrLabel = "SYNR byte";
    screen.RefdvLabel = "REFDV byte";
    screen.PostdivLabel = "POSTDIV byte";
    screen.OscPlaceholder = std::string("12") + calc.Separator() + "0000";
    screen.BytePlaceholder = "0 to 255, or 0x00 to 0xFF";
    screen.Headers = {"Of the setting", "Answer"};
    return screen;
}

// Stops at the first field it cannot read: Bad names the field, Status says why, and Lines is left
// unfilled.
DecodeScreen MakeDecodeScreen(const Calculator& calc, const DecodeFields& fields) {
    auto screen = MakeDecodeScreen(calc);
    const char sep = calc.Separator();
    const auto oscText = Trimmed(fields.Osc);
    const auto osc = ReadFrequency(oscText, "", sep).Value;
    if (!osc) {
        const auto hint = SeparatorHint(oscText, sep);
        screen.Bad = DecodeScreen::Field::Osc;
        screen.Status = hint.empty() ? "Give the oscillator frequency in MHz, as in " +
                                           screen.OscPlaceholder + "."
                                     : hint;
        return screen;
    }
    RegisterBytes bytes{};
    // The row order decides which of several bad bytes is reported.
    const std::tuple<DecodeScreen::Field, std::string_view, const std::string*, std::uint8_t*>
        registers[] = {
            {DecodeScreen::Field::Synr, "SYNR", &fields.Synr, &bytes.Synr},
            {DecodeScreen::Field::Refdv, "REFDV", &fields.Refdv, &bytes.Refdv},
            {DecodeScreen::Field::Postdiv, "POSTDIV", &fields.Postdiv, &bytes.Postdiv},
        };
    for (const auto& [field, name, text, byte] : registers) {
        const auto typed = Trimmed(*text);
        const auto value = ParseRegisterByte(typed);
        if (!value) {
            screen.Bad = field;
            // The message is made from the same trimmed text that the parse refused, as
            // RegisterByteError needs.
            screen.Status = Sentence(RegisterByteError(name, typed));
            return screen;
        }
        *byte = *value;
    }
    const auto decoded = DecodeSetting(fields.Family, *osc, bytes, sep);
    // The oscillator line is written from the value read, not from the text typed.
    screen.Lines = DecodeLines(decoded, WithSeparator(OscillatorRecord(*osc), sep), sep);
    screen.Notice = decoded.Registers.View.Notice;
    screen.Inside = decoded.InsideLimits();
    screen.Status = screen.Inside ? "Inside the family's limits." : "Outside the family's limits.";
    return screen;
}

} // namespace k7
