// SPDX-License-Identifier: MIT
#include "tools.h"

#include "marshal.h"

#include "k7/core/c_export.h"
#include "k7/core/decimal.h"
#include "k7/core/decode.h"
#include "k7/core/registers.h"

namespace k7::web {
namespace {

// The record k7pll decode --format json prints, under the same names.
val DecodedRecord(const std::string& oscText, const DecodedSetting& d) {
    const auto& v = d.Registers.View;
    // Tested before each use below: without a kept setting, the four window_ numbers are null,
    // while the window text is still set.
    const auto& w = d.KeptSetting;
    val record = val::object();
    record.set("family", Text(FamilyName(d.Family)));
    record.set("osc", Text(oscText));
    // The setting goes out in three forms: the header's own bytes as hex here, the decoded numbers
    // under synr, refdv and postdiv, and the register view's texts under written_syn and
    // written_ref.
    record.set("syn", Text(HexByteText(d.Bytes.Synr)));
    record.set("ref", Text(HexByteText(d.Bytes.Refdv)));
    record.set("post", Text(HexByteText(d.Bytes.Postdiv)));
    record.set("synr", d.Setting.Synr);
    record.set("refdv", d.Setting.Refdv);
    record.set("postdiv", d.Setting.Postdiv);
    record.set("bus", Text(BusChoiceText(d.Setting.Fbus, kSep)));
    record.set("fbus", Number(d.Setting.Fbus));
    record.set("fvco", Text(v.FvcoText));
    record.set("fref", Text(v.FrefText));
    record.set("lock", Text(v.LockTimeText));
    record.set("fdiv", Text(v.FdivText));
    record.set("range_bits", Text(RangeBitsWord(d)));
    record.set("written_syn", Text(v.SynText));
    record.set("written_ref", Text(v.RefText));
    record.set("limits", Text(LimitsWord(d)));
    record.set("breaks", Text(BreachesText(d, kSep)));
    record.set("window", Text(WindowWord(d)));
    // Counts from 1, so a BusIndex of 0 is shown as 1, and null can't be mistaken for a position.
    // BusIndex is read without a test of its own, so it must hold a value whenever KeptSetting
    // does.
    record.set("window_index", w ? Number(static_cast<double>(*d.BusIndex + 1)) : val::null());
    record.set("window_synr", w ? val(w->Synr) : val::null());
    record.set("window_refdv", w ? val(w->Refdv) : val::null());
    record.set("window_postdiv", w ? val(w->Postdiv) : val::null());
    record.set("notice", Text(v.Notice));
    return record;
}

} // namespace

// Serves both decode and decodeLabels, so the page gets the same keys before and after a decode.
val DecodeRecord(const DecodeScreen& screen) {
    val record = val::object();
    record.set("title", Text(screen.Title));
    record.set("run", Text(screen.RunText));
    record.set("oscLabel", Text(screen.OscLabel));
    record.set("synrLabel", Text(screen.SynrLabel));
    record.set("refdvLabel", Text(screen.RefdvLabel));
    record.set("postdivLabel", Text(screen.PostdivLabel));
    record.set("oscPlaceholder", Text(screen.OscPlaceholder));
    record.set("bytePlaceholder", Text(screen.BytePlaceholder));
    record.set("headers", Strings(screen.Headers));
    // Each line is a pair read by position, label at 0 and answer at 1; swapping them would break
    // the page without any error here.
    record.set("lines", ArrayOf(screen.Lines, [](const auto& l) {
                   val line = val::array();
                   line.set(0, Text(l.Label));
                   line.set(1, Text(l.Answer));
                   return line;
               }));
    record.set("notice", Text(screen.Notice));
    record.set("status", Text(screen.Status));
    record.set("inside", screen.Inside);
    using Field = DecodeScreen::Field;
    // A Field value with no branch falls through to null, so a new input field needs its own
    // branch to be marked.
    record.set("bad", screen.Bad == Field::Osc       ? Text("osc")
                      : screen.Bad == Field::Synr    ? Text("synr")
                      : screen.Bad == Field::Refdv   ? Text("refdv")
                      : screen.Bad == Field::Postdiv ? Text("postdiv")
                                                     : val::null());
    return record;
}

// Needs no calculator state: family, oscillator and bytes all come from the header text. A header
// that can't be read gives an object with only an error key, which must be checked before the
// record's keys are used.
val DecodeHeader(const std::string& text) {
    const auto reading = ReadCHeader(text);
    if (!reading.Setting) {
        return Error(reading.Error);
    }
    const auto& s = *reading.Setting;
    return DecodedRecord(s.OscText, DecodeSetting(s.Family, s.Osc, s.Bytes, kSep));
}

} // namespace k7::web
