// SPDX-License-Identifier: MIT
#include "tools.h"

#include "marshal.h"

#include "k7/core/c_export.h"
#include "k7/core/decimal.h"
#include "k7/core/decode.h"
#include "k7/core/registers.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace k7::web {
namespace {

// The record k7pll decode --format json prints, under the same names.
val DecodedRecord(const std::string& oscText, const DecodedSetting& d) {
    const auto& v = d.Registers.View;
    const auto& w = d.WindowSetting;
    std::string breaks;
    for (const auto& b : d.Breaches) {
        breaks += (breaks.empty() ? "" : "; ") + BreachText(b, kSep);
    }
    val record = val::object();
    record.set("family", Text(FamilyName(d.Family)));
    record.set("osc", Text(oscText));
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
    record.set("range_bits", Text(d.RangeBitsMatch ? "match" : "differ"));
    record.set("written_syn", Text(v.SynText));
    record.set("written_ref", Text(v.RefText));
    record.set("limits", Text(d.InsideLimits() ? "inside" : "outside"));
    record.set("breaks", Text(breaks));
    record.set("window", Text(!w ? "none" : d.Kept() ? "this" : "another"));
    record.set("window_index", w ? Number(static_cast<double>(*d.BusIndex + 1)) : val::null());
    record.set("window_synr", w ? val(w->Synr) : val::null());
    record.set("window_refdv", w ? val(w->Refdv) : val::null());
    record.set("window_postdiv", w ? val(w->Postdiv) : val::null());
    record.set("notice", Text(v.Notice));
    return record;
}

std::optional<std::uint8_t> Byte(std::string_view name, const std::string& text,
                                 std::string& error) {
    const auto b = ParseRegisterByte(text);
    if (!b) {
        error = RegisterByteError(name, text);
    }
    return b;
}

} // namespace

val DecodeFields(McuFamily family, const std::string& oscText, const std::string& synrText,
                 const std::string& refdvText, const std::string& postdivText) {
    std::string error;
    const auto osc = Frequency(oscText, error);
    if (!osc) {
        return Error(error);
    }
    const auto synr = Byte("SYNR", synrText, error);
    const auto refdv = synr ? Byte("REFDV", refdvText, error) : std::nullopt;
    const auto postdiv = refdv ? Byte("POSTDIV", postdivText, error) : std::nullopt;
    if (!postdiv) {
        return Error(error);
    }
    const RegisterBytes bytes{*synr, *refdv, *postdiv};
    return DecodedRecord(OscillatorRecord(*osc), DecodeSetting(family, *osc, bytes, kSep));
}

val DecodeHeader(const std::string& text) {
    const auto reading = ReadCHeader(text);
    if (!reading.Setting) {
        return Error(reading.Error);
    }
    const auto& s = *reading.Setting;
    return DecodedRecord(s.OscText, DecodeSetting(s.Family, s.Osc, s.Bytes, kSep));
}

} // namespace k7::web
