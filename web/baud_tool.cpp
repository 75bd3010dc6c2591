// SPDX-License-Identifier: MIT
#include "tools.h"

#include "marshal.h"

namespace k7::web {

// Copies a finished baud screen into a plain JavaScript object and computes nothing itself.
// Labels, headers and message cross as the screen's own texts, and each row becomes an array of
// its cell texts.
val BaudRecord(const BaudScreen& screen) {
    val record = val::object();
    record.set("title", Text(screen.Title));
    record.set("busLabel", Text(screen.BusLabel));
    record.set("busClock", Text(screen.BusClock));
    record.set("ratesLabel", Text(screen.RatesLabel));
    record.set("oversamplingLabel", Text(screen.OversamplingLabel));
    record.set("divisorMaxLabel", Text(screen.DivisorMaxLabel));
    record.set("hint", Text(screen.Hint));
    record.set("run", Text(screen.RunText));
    record.set("headers", Strings(screen.Headers));
    record.set("rows", ArrayOf(screen.Rows, [](const auto& row) { return Strings(row); }));
    record.set("message", Text(screen.Message));
    using Field = BaudScreen::Field;
    // Names the input that could not be used; a value of Bad other than these three gives null, so
    // no input is marked.
    record.set("bad", screen.Bad == Field::Rates          ? Text("rates")
                      : screen.Bad == Field::Oversampling ? Text("oversampling")
                      : screen.Bad == Field::DivisorMax   ? Text("divisorMax")
                                                          : val::null());
    return record;
}

} // namespace k7::web
