// SPDX-License-Identifier: MIT
#include "k7/core/baud_screen.h"

#include "k7/core/baud.h"
#include "k7/core/screen_text.h"

namespace k7 {

// Prepares the baud rate window: DefaultBaudFields gives the starting texts of the input fields,
// and MakeBaudScreen reads such texts back and computes a row for each rate at the chosen bus
// clock. Labels and headings are filled in first, so they are there even when a missing bus clock
// or a bad field ends the work early with a message.
BaudFields DefaultBaudFields() {
    BaudFields fields;
    for (const auto rate : kDefaultBaudRates) {
        // A comma goes before each rate but the first, the form that ReadBaudRates splits.
        fields.Rates += (fields.Rates.empty() ? "" : ",") + std::to_string(rate);
    }
    fields.Oversampling = std::to_string(kDefaultOversampling);
    fields.DivisorMax = std::to_string(kDefaultDivisorMax);
    return fields;
}

BaudScreen MakeBaudScreen(const Calculator& calc, const BaudFields& fields) {
    BaudScreen screen;
    screen.Headers = {"Rate", "Divisor", "Actual (baud)", "Error (%)"};
    screen.BusLabel = "Bus clock";
    screen.RatesLabel = "Rates (baud, separated by commas)";
    screen.OversamplingLabel = "Oversampling";
    screen.DivisorMaxLabel = "Largest divisor";
    screen.RunText = "Compute";
    screen.Hint =
        "For each rate, the divisor N whose rate, bus / (oversampling x N), lies nearest it.";
    const auto bus = calc.ChosenBus();
    if (!bus) {
        screen.Title = "Baud rates";
        screen.Message = "No bus clock chosen: choose one in the bus list.";
        return screen;
    }
    screen.BusClock = calc.BusTexts().at(*bus) + " MHz";
    screen.Title = "Baud rates at " + screen.BusClock;

    const auto rates = ReadBaudRates(Trimmed(fields.Rates), "Rates");
    const auto oversampling = ReadBaudCount(Trimmed(fields.Oversampling), "Oversampling");
    const auto divisorMax = ReadBaudCount(Trimmed(fields.DivisorMax), "Largest divisor");
    const std::pair<BaudScreen::Field, const std::string*> errors[] = {
        {BaudScreen::Field::Rates, &rates.Error},
        {BaudScreen::Field::Oversampling, &oversampling.Error},
        {BaudScreen::Field::DivisorMax, &divisorMax.Error}};
    // All three fields are read before this loop, but only the first error in this order is
    // reported, with its field in Bad. The array points into the readings, which must outlive it.
    for (const auto& [field, error] : errors) {
        if (!error->empty()) {
            screen.Bad = field;
            screen.Message = Sentence(*error);
            return screen;
        }
    }
    const char sep = calc.Separator();
    // The values can be read without a test here: ReadBaudCount leaves Value empty only when it
    // sets Error, and an error has already returned.
    for (const auto& row :
         calc.BaudRates(*bus, rates.Rates, *oversampling.Value, *divisorMax.Value)) {
        // By BaudFor's arithmetic, 25 MHz with oversampling 16 and a wanted 9600 gives an ideal
        // divisor of about 162.76, so 163 is taken: 9585.9 baud, an error of -0.15 %.
        screen.Rows.push_back({std::to_string(row.Wanted), std::to_string(row.Divisor),
                               WithSeparator(row.RateText, sep),
                               WithSeparator(row.ErrorText, sep)});
    }
    return screen;
}

} // namespace k7
