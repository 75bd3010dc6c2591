// SPDX-License-Identifier: MIT
#include "tools.h"

#include "marshal.h"

namespace k7::web {

// Carries the clock budget between the page's JavaScript objects and the core's structs. For a
// search, PageCalculator::budget reads the typed fields with BudgetFieldsOf, has the core make a
// BudgetScreen and hands it to BudgetRecord. For links, budgetLink starts from BudgetFieldsOf and
// readBudgetLink ends in BudgetFieldsRecord. The two field functions mirror each other key for
// key, so a key renamed or added in one must change in the other, or a link no longer fills the
// form.
BudgetFields BudgetFieldsOf(const val& fields) {
    BudgetFields read;
    // The text keys must hold strings: embind throws on undefined or a number instead of
    // converting it.
    read.Bus = fields["bus"].as<std::string>();
    read.Uart = fields["uart"].as<std::string>();
    read.Can = fields["can"].as<std::string>();
    read.Flash = fields["flash"].as<bool>();
    read.OscPpm = fields["ppm"].as<std::string>();
    read.CanClockIsOscillator = fields["canClockOsc"].as<bool>();
    read.Lists.Standard = fields["standard"].as<bool>();
    read.Lists.Custom = fields["custom"].as<bool>();
    read.Lists.Integer = fields["integer"].as<bool>();
    return read;
}

val BudgetFieldsRecord(const BudgetFields& fields) {
    val record = val::object();
    record.set("bus", Text(fields.Bus));
    record.set("uart", Text(fields.Uart));
    record.set("can", Text(fields.Can));
    record.set("flash", fields.Flash);
    record.set("ppm", Text(fields.OscPpm));
    record.set("canClockOsc", fields.CanClockIsOscillator);
    record.set("standard", fields.Lists.Standard);
    record.set("custom", fields.Lists.Custom);
    record.set("integer", fields.Lists.Integer);
    return record;
}

val BudgetRecord(const BudgetScreen& screen) {
    val record = val::object();
    val labels = val::object();
    // The pairs point into screen, which outlives the loop, so building the list copies no text.
    // Each entry must point to a std::string, as the braced list needs one common pair type.
    for (const auto& [key, text] : {
             std::pair{"title", &screen.Title},
             std::pair{"bus", &screen.BusLabel},
             std::pair{"uart", &screen.UartLabel},
             std::pair{"can", &screen.CanLabel},
             std::pair{"flash", &screen.FlashLabel},
             std::pair{"ppm", &screen.OscPpmLabel},
             std::pair{"canClock", &screen.CanClockLabel},
             std::pair{"canClockBus", &screen.CanClockBus},
             std::pair{"canClockOsc", &screen.CanClockOscillator},
             std::pair{"candidates", &screen.CandidatesLabel},
             std::pair{"standard", &screen.StandardLabel},
             std::pair{"custom", &screen.CustomLabel},
             std::pair{"integer", &screen.IntegerLabel},
             std::pair{"solve", &screen.SolveText},
             std::pair{"busPlaceholder", &screen.BusPlaceholder},
             std::pair{"uartPlaceholder", &screen.UartPlaceholder},
             std::pair{"canPlaceholder", &screen.CanPlaceholder},
             std::pair{"ppmPlaceholder", &screen.OscPpmPlaceholder},
         }) {
        labels.set(key, Text(*text));
    }
    record.set("labels", labels);
    record.set("headers", Strings(screen.Headers));
    record.set("choose", Text(screen.ChooseText));
    val rows = val::array();
    for (std::size_t r = 0; r < screen.Rows.size(); ++r) {
        const auto& s = screen.Rows[r];
        val row = val::object();
        row.set("cells", Strings(s.Cells));
        row.set("osc", Text(s.Oscillator));
        // Crosses unchanged, without the 1 that DecodedRecord adds to its window_index.
        row.set("index", Number(static_cast<double>(s.BusIndex)));
        row.set("chooseName", Text(s.ChooseName));
        rows.set(r, row);
    }
    record.set("rows", rows);
    record.set("summary", Text(screen.Summary));
    record.set("counts", Strings(screen.Counts));
    using Field = BudgetScreen::Field;
    // Names the field at fault by the key BudgetFieldsOf reads it under: Field::OscPpm gives
    // "ppm". A Field value with no branch here comes out as null, just like no bad field.
    record.set("bad", screen.Bad == Field::Bus      ? Text("bus")
                      : screen.Bad == Field::Uart   ? Text("uart")
                      : screen.Bad == Field::Can    ? Text("can")
                      : screen.Bad == Field::OscPpm ? Text("ppm")
                                                    : val::null());
    return record;
}

} // namespace k7::web
