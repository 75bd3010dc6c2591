// SPDX-License-Identifier: MIT
#include "tools.h"

#include "marshal.h"

namespace k7::web {

// Turns a FindScreen into the plain object the page draws from; PageCalculator's find and
// findLabels both end here, so the labels made before a search have the same keys as an answer.
val FindRecord(const FindScreen& screen) {
    val record = val::object();
    record.set("title", Text(screen.Title));
    record.set("run", Text(screen.RunText));
    record.set("busLabel", Text(screen.BusLabel));
    record.set("toleranceLabel", Text(screen.ToleranceLabel));
    record.set("busPlaceholder", Text(screen.BusPlaceholder));
    record.set("tolerancePlaceholder", Text(screen.TolerancePlaceholder));
    record.set("candidatesLabel", Text(screen.CandidatesLabel));
    record.set("standardLabel", Text(screen.StandardLabel));
    record.set("customLabel", Text(screen.CustomLabel));
    record.set("integerLabel", Text(screen.IntegerLabel));
    record.set("headers", Strings(screen.Headers));
    record.set("choose", Text(screen.ChooseText));
    // ArrayOf keeps one object per row; osc and index together name the row's choice, apart from
    // the cells meant for display.
    record.set("rows", ArrayOf(screen.Rows, [](const auto& s) {
                   val row = val::object();
                   row.set("cells", Strings(s.Cells));
                   row.set("osc", Text(s.Oscillator));
                   row.set("index", Number(static_cast<double>(s.BusIndex)));
                   row.set("chooseName", Text(s.ChooseName));
                   return row;
               }));
    record.set("summary", Text(screen.Summary));
    using Field = FindScreen::Field;
    // Only the two typed texts can be named here; any other Field value gives null, so a new typed
    // field needs a branch of its own.
    record.set("bad", screen.Bad == Field::Bus         ? Text("bus")
                      : screen.Bad == Field::Tolerance ? Text("tolerance")
                                                       : val::null());
    return record;
}

} // namespace k7::web
