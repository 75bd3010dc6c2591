// SPDX-License-Identifier: MIT
#include "tools.h"

#include "marshal.h"

namespace k7::web {

val BaudRecord(const BaudScreen& screen) {
    val record = val::object();
    record.set("title", Text(screen.Title));
    record.set("busLabel", Text(screen.BusLabel));
    record.set("busClock", Text(screen.BusClock));
    record.set("headers", Strings(screen.Headers));
    val rows = val::array();
    for (std::size_t r = 0; r < screen.Rows.size(); ++r) {
        rows.set(r, Strings(screen.Rows[r]));
    }
    record.set("rows", rows);
    record.set("message", Text(screen.Message));
    using Field = BaudScreen::Field;
    record.set("bad", screen.Bad == Field::Rates          ? Text("rates")
                      : screen.Bad == Field::Oversampling ? Text("oversampling")
                      : screen.Bad == Field::DivisorMax   ? Text("divisorMax")
                                                          : val::null());
    return record;
}

} // namespace k7::web
