// SPDX-License-Identifier: MIT
#include "k7/core/find_screen.h"

#include "k7/core/decimal.h"
#include "k7/core/screen_text.h"

namespace k7 {
// Builds the texts and rows of the tool that looks for oscillators giving a wanted bus clock. The
// overload without fields supplies the fixed labels; the other starts from it, reads the typed
// fields, gathers the candidates, searches them and formats what was found. Bad input or an empty
// candidate list returns early with the reason in Summary and no rows. When the search yields no
// row, Summary describes the nearest miss, if there is one.
std::string NoneWithinTolerance(std::string_view toleranceText, std::string_view busText,
                                const TargetRow& nearest, char sep) {
    return "no oscillator within " + std::string(toleranceText) + " ppm of " +
           std::string(busText) + " MHz; nearest: " + nearest.Oscillator.Text + " gives " +
           nearest.BusText + " MHz (" + FixedDecimalText(nearest.ErrorPpm, 3, sep) + " ppm)";
}

FindScreen MakeFindScreen(const Calculator& calc) {
    FindScreen screen;
    screen.Title = "Find oscillator for a bus clock";
    screen.RunText = "Find";
    screen.BusLabel = "Bus clock (MHz)";
    screen.ToleranceLabel = "Tolerance (ppm)";
    screen.BusPlaceholder = std::string("48") + calc.Separator() + "000";
    screen.TolerancePlaceholder = "any";
    screen.CandidatesLabel = "Candidates";
    screen.StandardLabel = "standard crystals";
    screen.CustomLabel = "custom oscillators";
    screen.IntegerLabel = "whole MHz";
    // The order must match the Cells filled for each found row below, since the two are paired
    // only by position.
    screen.Headers = {"Oscillator MHz", "Source",   "Bus MHz",   "Bus #",   "SYNR",      "REFDV",
                      "POSTDIV",        "Error Hz", "Error ppm", "VCO MHz", "REFCLK MHz"};
    screen.ChooseText = "Choose";
    return screen;
}

FindScreen MakeFindScreen(const Calculator& calc, const FindFields& fields) {
    auto screen = MakeFindScreen(calc);
    const char sep = calc.Separator();
    const auto family = calc.Family();
    const auto bus = Trimmed(fields.Bus);
    const auto tolerance = Trimmed(fields.Tolerance);
    const auto read = ReadTargetFields(ProfileFor(family), bus, tolerance, sep);
    if (read.Bad != TargetFields::Field::None) {
        const bool busBad = read.Bad == TargetFields::Field::Bus;
        // Just one field is marked; anything bad other than the bus clock counts as the tolerance.
        screen.Bad = busBad ? FindScreen::Field::Bus : FindScreen::Field::Tolerance;
        const auto hint = SeparatorHint(busBad ? bus : tolerance, sep);
        // A separator hint about the failing field takes precedence over the reader's own error.
        screen.Summary = hint.empty() ? read.Error : hint;
        return screen;
    }
    const auto candidates = calc.Candidates(fields.Lists);
    if (candidates.empty()) {
        screen.Summary = std::string(kNoCandidates);
        return screen;
    }
    const auto found =
        FindTarget(family, read.Wanted, candidates, read.TolerancePpm, std::nullopt, sep);
    for (const auto& h : found.Rows) {
        FindScreen::Row row;
        row.Cells = {h.Oscillator.Text,
                     std::string(CandidateSourceName(h.Oscillator.Source)),
                     h.BusText,
                     std::to_string(h.BusIndex + 1),
                     std::to_string(h.Setting.Synr),
                     std::to_string(h.Setting.Refdv),
                     std::to_string(h.Setting.Postdiv),
                     FixedDecimalText(h.ErrorMhz * 1e6, 3, sep),
                     FixedDecimalText(h.ErrorPpm, 3, sep),
                     h.FvcoText,
                     h.FrefText};
        row.Oscillator = h.Oscillator.Text;
        row.BusIndex = h.BusIndex;
        row.ChooseName = "Choose " + h.Oscillator.Text + " MHz and bus clock " + h.BusText + " MHz";
        screen.Rows.push_back(std::move(row));
    }
    const auto count = screen.Rows.size();
    if (count > 0) {
        screen.Summary = std::to_string(count) + (count == 1 ? " oscillator" : " oscillators") +
                         ", nearest first.";
    } else if (found.Nearest) {
        auto note = NoneWithinTolerance(tolerance, bus, *found.Nearest, sep);
        // Capitalises the message by overwriting its first letter, which relies on
        // NoneWithinTolerance beginning with "no".
        note.front() = 'N';
        screen.Summary = Sentence(note);
    } else {
        // Reached with neither a row nor a nearest miss, unlike kNoCandidates above, where there
        // was nothing to search.
        screen.Summary = std::string(kNoCandidateSetting);
    }
    return screen;
}

} // namespace k7
