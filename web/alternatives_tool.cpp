// SPDX-License-Identifier: MIT
#include "tools.h"

#include "marshal.h"

namespace k7::web {
namespace {

// The margins picture, as the window paints it: shares from 0 (a bar's
// lower limit) to 1 (its upper).
val Picture(const AlternativesScreen& screen) {
    const auto& model = screen.Picture;
    const auto bars = ArrayOf(model.Bars, [](const MarginBar& m) {
        val bar = val::object();
        bar.set("title", Text(m.Title));
        // The model's text crosses when there is one and null when there is none, so the page can
        // tell a bar without such a text from one whose text is empty.
        bar.set("noLimit", m.NoLimit ? Text(*m.NoLimit) : val::null());
        bar.set("loText", Text(m.LoText));
        bar.set("hiText", Text(m.HiText));
        bar.set("ticks", ArrayOf(m.Ticks, [](const MarginTick& t) {
                    val tick = val::object();
                    tick.set("share", Number(t.Share));
                    tick.set("label", Text(t.Label));
                    return tick;
                }));
        // Number itself is the converter here, applied to each mark in turn, so the array keeps
        // the order of the model's marks.
        bar.set("marks", ArrayOf(m.Marks, Number));
        return bar;
    });
    val picture = val::object();
    picture.set("bars", bars);
    // Presence is tested, not the value: a kept row at position 0 crosses as 0, so the page must
    // compare with null and not ask whether the number is truthy.
    picture.set("kept", model.Kept ? Number(static_cast<double>(*model.Kept)) : val::null());
    picture.set("setting", Text(screen.LegendSetting));
    picture.set("keptText", Text(screen.LegendKept));
    picture.set("selected", Text(screen.LegendSelected));
    return picture;
}

} // namespace

val AlternativesRecord(const AlternativesScreen& screen) {
    val record = val::object();
    record.set("title", Text(screen.Title));
    record.set("orderLabel", Text(screen.OrderLabel));
    record.set("heading", Text(screen.Heading));
    record.set("orders", ArrayOf(screen.Orders, [](const auto& o) {
                   val order = val::object();
                   // The name comes from the core's table of orders and serves the page as a key;
                   // text and hint are the wording the screen shows for it.
                   order.set("name", Text(PreferOrderName(o.Order)));
                   order.set("text", Text(o.Text));
                   order.set("hint", Text(o.Hint));
                   return order;
               }));
    // The order in use crosses as a number, while the entries above carry their order as a name.
    record.set("order", Number(static_cast<double>(screen.Order)));
    record.set("headers", Strings(screen.Headers));
    record.set("rows", ArrayOf(screen.Rows, [](const AlternativesScreen::Row& s) {
                   val row = val::object();
                   row.set("cells", Strings(s.Cells));
                   row.set("name", Text(s.Name));
                   row.set("kept", s.Kept);
                   row.set("best", s.Best);
                   return row;
               }));
    record.set("picture", Picture(screen));
    record.set("pictureName", Text(screen.PictureName));
    return record;
}

} // namespace k7::web
