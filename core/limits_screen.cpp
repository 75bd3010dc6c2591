// SPDX-License-Identifier: MIT
#include "k7/core/limits_screen.h"

#include "k7/core/breaches.h"
#include "k7/core/limits_tool.h"
#include "k7/core/registers.h"
#include "k7/core/screen_text.h"

namespace k7 {
namespace {

// The first range whose sides do not read, with its message and side.
struct FieldsReading {
    // Holds the ranges read before any failure; when Bad is set, that range and the later ones are
    // still unset.
    ExpertLimits Limits;
    // A position in kLimitKinds, which also serves as index into kLimitSubjects and the field
    // arrays.
    std::optional<std::size_t> Bad;
    std::string Error;
    LimitsScreen::Side Side = LimitsScreen::Side::Both;
};

// Reads the ranges in the order of kLimitKinds and stops at the first that fails, so one message
// is shown at a time.
FieldsReading ReadFields(const LimitsFields& fields, char sep) {
    FieldsReading reading;
    for (std::size_t k = 0; k < std::size(kLimitKinds); ++k) {
        const auto min = Trimmed(fields.Min[k]);
        const auto max = Trimmed(fields.Max[k]);
        const auto read = ReadLimitSides(min, max, kLimitSubjects[k], sep);
        if (!read.Range) {
            reading.Bad = k;
            reading.Error = read.Error;
            // The combined reading does not tell which side failed, so each is read again alone.
            // The empty partner always reads, which leaves the given side to decide the result.
            const bool minReads = ReadLimitSides(min, "", kLimitSubjects[k], sep).Range.has_value();
            const bool maxReads = ReadLimitSides("", max, kLimitSubjects[k], sep).Range.has_value();
            // MIN is named first when both sides fail, which matches read.Error: ReadLimitSides
            // also reports MIN before it looks at MAX.
            reading.Side = !minReads   ? LimitsScreen::Side::Min
                           : !maxReads ? LimitsScreen::Side::Max
                                       : LimitsScreen::Side::Both;
            return reading;
        }
        RangeOf(reading.Limits, kLimitKinds[k]) = *read.Range;
    }
    return reading;
}

} // namespace

// Unreadable fields close the tool, which clears its results. Readable ones open it, even when all
// are blank, and then the family's own ranges apply. The check returned by SetLimits is not used
// here because MakeLimitsScreen asks for it again.
void ApplyLimitsFields(Calculator& calc, const LimitsFields& fields) {
    const auto reading = ReadFields(fields, calc.Separator());
    if (reading.Bad) {
        calc.Limits().Close();
    } else {
        calc.Limits().SetLimits(reading.Limits);
    }
}

LimitsFields LimitsFieldsOf(const Calculator& calc) {
    LimitsFields fields;
    for (std::size_t k = 0; k < std::size(kLimitKinds); ++k) {
        const auto& range = RangeOf(calc.Limits().Limits(), kLimitKinds[k]);
        // LimitSideText writes a decimal point, so the calculator's separator is put in
        // afterwards; ReadFields expects that separator when the text is read back.
        fields.Min[k] = WithSeparator(LimitSideText(range.Min), calc.Separator());
        fields.Max[k] = WithSeparator(LimitSideText(range.Max), calc.Separator());
    }
    return fields;
}

LimitsChoice MakeLimitsChoice(const Calculator& calc) {
    LimitsChoice choice;
    const auto& tool = calc.Limits();
    const auto bus = tool.ChosenBus();
    // Without a chosen bus or an oscillator the default choice is returned, before either optional
    // is dereferenced.
    if (!bus || !tool.Oscillator()) {
        return choice;
    }
    // The chosen index addresses the choices and the breaches alike; the tool rebuilds both in one
    // search and drops the index when it does.
    const auto view = EvaluateSetting(tool.Family(), *tool.Oscillator(), tool.Choices().at(*bus),
                                      calc.Separator())
                          .View;
    choice.Outputs = {view.SynText,  view.RefText,      view.PostText, view.FvcoText,
                      view.FrefText, view.LockTimeText, view.FdivText};
    choice.Breaks = BreachFieldText(tool.Breaches().at(*bus));
    choice.Notice = view.Notice;
    choice.CanCopy = true;
    return choice;
}

// Builds the screen in stages: labels and placeholders come first and are present on every return,
// then the field errors, and last the tool's results. Call ApplyLimitsFields with the same fields
// beforehand, since this function only reads the tool.
LimitsScreen MakeLimitsScreen(const Calculator& calc, const LimitsFields& fields) {
    LimitsScreen screen;
    const auto& tool = calc.Limits();
    const char sep = calc.Separator();
    screen.Title = "Expert limits";
    screen.Heading = tool.Heading();
    screen.BreaksLabel = "Breaks";
    for (std::size_t k = 0; k < std::size(kLimitKinds); ++k) {
        screen.Subjects[k] = std::string(kLimitSubjects[k]);
        screen.Placeholders[k] = FamilyBoundTexts(calc.Family(), kLimitKinds[k], sep);
    }
    screen.BreachesHint =
        "The family limits the setting breaks: vco, ref and bus the family's VCO, reference and "
        "bus ranges; vco-field and ref-field a clock in no band of the VCO-range or "
        "reference-range field, which is then written 0x00.";
    const auto reading = ReadFields(fields, sep);
    // An unreadable field ends the screen here, so its message is never shown beside results of a
    // search.
    if (reading.Bad) {
        screen.Bad = kLimitKinds[*reading.Bad];
        screen.BadSide = reading.Side;
        screen.Status = Sentence(reading.Error);
        return screen;
    }
    if (!tool.IsOpen()) {
        return screen;
    }
    // Checked against the family of now, which can turn ranges that held
    // for the last one backwards.
    if (const auto check = tool.Check(); check.Bad) {
        screen.Bad = check.Bad;
        screen.Status = Sentence(check.Error);
    }
    screen.Line = tool.Line();
    const auto count = tool.Choices().size();
    // Entries, Buses and Breaches run parallel, one item for each choice, and Chosen is an index
    // into them. After a failed check the tool has no choices, so they stay empty.
    screen.Entries.reserve(count);
    screen.Buses = tool.Texts();
    screen.Breaches.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        screen.Entries.push_back(tool.EntryText(i));
        screen.Breaches.push_back(BreachText(tool.Breaches()[i]));
    }
    screen.Chosen = tool.ChosenBus();
    screen.Choice = MakeLimitsChoice(calc);
    return screen;
}

} // namespace k7
