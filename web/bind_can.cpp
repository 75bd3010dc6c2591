// SPDX-License-Identifier: MIT
#include "bind_can.h"

#include "marshal.h"

#include "k7/core/can_screen.h"

#include <string>
#include <vector>

namespace k7::web {
// Turns the page's typed fields into the core's form, has the core make the screen from them, and
// copies that screen into a JavaScript object. The fields used go back with it, so the page can
// fill its inputs from the answer even when it sent none.
val CanRecord(const Calculator& calc, const val& fields) {
    auto typed = DefaultCanFields();
    if (!fields.isUndefined() && !fields.isNull()) {
        // Only the exact text "osc" picks the oscillator; other clock texts mean the bus clock.
        typed.Clock = fields["clock"].as<std::string>() == "osc" ? CanClockSource::Oscillator
                                                                 : CanClockSource::Bus;
        const auto texts = fields["texts"];
        for (std::size_t i = 0; i < kCanFieldCount; ++i) {
            const auto text = texts[i];
            // An entry that is not a string, such as one past the end of a short array, becomes an
            // empty text and does not fall back to the default.
            typed.Texts[i] = text.isString() ? text.as<std::string>() : std::string();
        }
    }
    const auto screen = MakeCanScreen(calc, typed);
    val record = val::object();
    record.set("title", Text(screen.Title));
    record.set("clockLabel", Text(screen.ClockLabel));
    record.set("clockText", Text(screen.ClockText));
    record.set("clockChoices", Strings(screen.ClockChoices));
    record.set("fieldLabels", Strings(screen.FieldLabels));
    record.set("fieldHints", Strings(screen.FieldHints));
    record.set("computeText", Text(screen.ComputeText));
    record.set("listName", Text(screen.ListName));
    record.set("headers", Array(screen.Headers));
    record.set("rows", ArrayOf(screen.Rows, [](const CanScreenRow& row) {
                   val item = val::object();
                   item.set("cells", Array(row.Cells));
                   item.set("recommended", row.Recommended);
                   item.set("within", row.Within);
                   return item;
               }));
    record.set("summary", Text(screen.Summary));
    record.set("message", Text(screen.Message));
    // The position of the field at fault; the first field gives 0, which is not the same as null.
    record.set("bad", screen.Bad ? val(static_cast<int>(*screen.Bad)) : val::null());
    val used = val::object();
    used.set("clock", Text(typed.Clock == CanClockSource::Oscillator ? "osc" : "bus"));
    used.set("texts", Strings(typed.Texts));
    record.set("fields", used);
    return record;
}

} // namespace k7::web
