// SPDX-License-Identifier: MIT
#include "tools.h"

#include "marshal.h"

namespace k7::web {
namespace {

// The margins picture, as the window paints it: shares from 0 (a bar's
// lower limit) to 1 (its upper).
val Picture(const AlternativesScreen& screen) {
    const auto& model = screen.Picture;
    val bars = val::array();
    for (std::size_t b = 0; b < model.Bars.size(); ++b) {
        const auto& m = model.Bars[b];
        val bar = val::object();
        bar.set("title", Text(m.Title));
        bar.set("noLimit", m.NoLimit ? Text(*m.NoLimit) : val::null());
        bar.set("loText", Text(m.LoText));
        bar.set("hiText", Text(m.HiText));
        val ticks = val::array();
        for (std::size_t t = 0; t < m.Ticks.size(); ++t) {
            val tick = val::object();
            tick.set("share", Number(m.Ticks[t].Share));
            tick.set("label", Text(m.Ticks[t].Label));
            ticks.set(t, tick);
        }
        bar.set("ticks", ticks);
        val marks = val::array();
        for (std::size_t k = 0; k < m.Marks.size(); ++k) {
            marks.set(k, Number(m.Marks[k]));
        }
        bar.set("marks", marks);
        bars.set(b, bar);
    }
    val picture = val::object();
    picture.set("bars", bars);
    picture.set("kept", model.Kept ? Number(static_cast<double>(*model.Kept)) : val::null());
    picture.set("setting", Text(screen.LegendSetting));
    picture.set("keptText", Text(screen.LegendKept));
    picture.set("selected", Text(screen.LegendSelected));
    return picture;
}

} // namespace

val AlternativesRecord(const AlternativesScreen& screen) {
    val record = val::object();
    record.set("heading", Text(screen.Heading));
    val orders = val::array();
    for (std::size_t i = 0; i < screen.Orders.size(); ++i) {
        const auto& o = screen.Orders[i];
        val order = val::object();
        order.set("name", Text(PreferOrderName(o.Order)));
        order.set("text", Text(o.Text));
        order.set("hint", Text(o.Hint));
        orders.set(i, order);
    }
    record.set("orders", orders);
    record.set("order", Number(static_cast<double>(screen.Order)));
    record.set("headers", Strings(screen.Headers));
    val rows = val::array();
    for (std::size_t r = 0; r < screen.Rows.size(); ++r) {
        const auto& s = screen.Rows[r];
        val row = val::object();
        row.set("cells", Strings(s.Cells));
        row.set("name", Text(s.Name));
        row.set("kept", s.Kept);
        row.set("best", s.Best);
        rows.set(r, row);
    }
    record.set("rows", rows);
    record.set("picture", Picture(screen));
    record.set("pictureName", Text(screen.PictureName));
    return record;
}

} // namespace k7::web
