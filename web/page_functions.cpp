// SPDX-License-Identifier: MIT
// The page's calls that need no calculator: the version, a family's list,
// the find and decode tools, and the small conversions the page's own
// scripts ask of the core.

#include "marshal.h"

#include "k7/core/baud.h"
#include "k7/core/c_export.h"
#include "k7/core/choice.h"
#include "k7/core/custom_oscillators.h"
#include "k7/core/decimal.h"
#include "k7/core/decimal_conversion.h"
#include "k7/core/decode.h"
#include "k7/core/limits.h"
#include "k7/core/oscillators.h"
#include "k7/core/quote.h"
#include "k7/core/registers.h"
#include "k7/core/target.h"
#include "k7/version.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using emscripten::val;
using namespace k7::web;

// These calls take texts and values from JavaScript, turn them into the core's types, let the core
// do the work and hand back a string, an object or an array. Target and the two decode calls stop
// at the first input that does not read and return its message through Error. Rows of a search all
// come from TargetRow, and both ways of decoding end in DecodedRecord, so each kind of result has
// one shape. Nothing is kept between calls: the family and the stored values come in again each
// time they are needed. The binding block at the end gives the names the page calls.
std::string Version() {
    return std::string("k7pll ") + k7::kVersion;
}

// The result is an array in either case: an unknown family gives an empty one, not an Error, so a
// caller that must tell the two apart has to check the name itself.
val Oscillators(const std::string& familyName, bool integerOnly, const val& stored) {
    const auto family = Family(familyName);
    if (!family) {
        return val::array();
    }
    return Array(
        k7::FillCrystalList(k7::ProfileFor(*family), integerOnly, StoredTable(stored), kSep));
}

val TargetRow(const k7::TargetRow& h) {
    val row = val::object();
    row.set("osc", Text(h.Oscillator.Text));
    row.set("source", Text(k7::CandidateSourceName(h.Oscillator.Source)));
    row.set("bus", Text(h.BusText));
    row.set("index", Number(static_cast<double>(h.BusIndex)));
    row.set("synr", h.Setting.Synr);
    row.set("refdv", h.Setting.Refdv);
    row.set("postdiv", h.Setting.Postdiv);
    row.set("fbus", Number(h.Setting.Fbus));
    row.set("fbusText", Text(k7::ClockText(h.Setting.Fbus)));
    // The core's error is in MHz, so 0.000125 MHz crosses as 125 Hz. The numbers keep their full
    // precision, while the texts beside them are cut to three decimals.
    row.set("errorHz", Number(h.ErrorMhz * 1e6));
    row.set("errorPpm", Number(h.ErrorPpm));
    row.set("errorHzText", Text(FixedText(h.ErrorMhz * 1e6, 3)));
    row.set("errorPpmText", Text(FixedText(h.ErrorPpm, 3)));
    row.set("fvco", Text(h.FvcoText));
    row.set("fref", Text(h.FrefText));
    return row;
}

// Checked as the window's dialog checks its fields, with its texts.
val Target(const std::string& familyName, const std::string& busText, const val& lists,
           const val& stored, const std::string& toleranceText) {
    const auto family = Family(familyName);
    if (!family) {
        return Error(UnknownFamily(familyName));
    }
    // The bus clock and the tolerance are read together, and Bad tells which of them failed.
    // Wanted and TolerancePpm are used only after this check.
    const auto fields = k7::ReadTargetFields(k7::ProfileFor(*family), busText, toleranceText, kSep);
    if (fields.Bad != k7::TargetFields::Field::None) {
        return Error(fields.Error);
    }
    k7::CandidateLists chosen;
    chosen.Standard = lists["standard"].as<bool>();
    chosen.Custom = lists["custom"].as<bool>();
    chosen.Integer = lists["integer"].as<bool>();
    const auto candidates = k7::ListedCandidates(*family, chosen, StoredTable(stored), kSep);
    // An empty list is answered here with its own message, before the search, so the page can tell
    // it from a search that found no row.
    if (candidates.empty()) {
        return Error(std::string(k7::kNoCandidates));
    }
    const auto found =
        k7::FindTarget(*family, fields.Wanted, candidates, fields.TolerancePpm, std::nullopt, kSep);
    val rows = val::array();
    for (std::size_t r = 0; r < found.Rows.size(); ++r) {
        rows.set(r, TargetRow(found.Rows[r]));
    }
    val skipped = val::array();
    // Skipped holds positions in candidates, not texts, so that list must keep its order between
    // the search and this loop.
    for (std::size_t s = 0; s < found.Skipped.size(); ++s) {
        skipped.set(s, Text(candidates[found.Skipped[s]].Text));
    }
    val result = val::object();
    result.set("rows", rows);
    // Null when the search names no nearest setting, otherwise an object of the same shape as a
    // row.
    result.set("nearest", found.Nearest ? TargetRow(*found.Nearest) : val::null());
    result.set("skipped", skipped);
    return result;
}

// The record k7pll decode --format json prints, under the same names.
val DecodedRecord(const std::string& oscText, const k7::DecodedSetting& d) {
    const auto& v = d.Registers.View;
    const auto& w = d.WindowSetting;
    std::string breaks;
    for (const auto& b : d.Breaches) {
        // The separator goes before each text but the first, so two breaches A and B give "A; B"
        // and no breach leaves the text empty.
        breaks += (breaks.empty() ? "" : "; ") + k7::BreachText(b, kSep);
    }
    val record = val::object();
    record.set("family", Text(k7::FamilyName(d.Family)));
    record.set("osc", Text(oscText));
    // Three views of the registers go into the record: these hex texts show the bytes as given,
    // synr, refdv and postdiv are the numbers decoded from them, and written_syn and written_ref
    // come from the register view.
    record.set("syn", Text(k7::HexByteText(d.Bytes.Synr)));
    record.set("ref", Text(k7::HexByteText(d.Bytes.Refdv)));
    record.set("post", Text(k7::HexByteText(d.Bytes.Postdiv)));
    record.set("synr", d.Setting.Synr);
    record.set("refdv", d.Setting.Refdv);
    record.set("postdiv", d.Setting.Postdiv);
    record.set("bus", Text(k7::BusChoiceText(d.Setting.Fbus, kSep)));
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
    // Without a window setting the answer is "none", and Kept is asked only when there is one.
    record.set("window", Text(!w ? "none" : d.Kept() ? "this" : "another"));
    // Counted from 1 for the reader, so BusIndex 0 crosses as 1. BusIndex is dereferenced on the
    // strength of w alone, so it has to be filled whenever WindowSetting is.
    record.set("window_index", w ? Number(static_cast<double>(*d.BusIndex + 1)) : val::null());
    // The explicit val gives both arms of the conditional the same type, as the other arm is a
    // null val.
    record.set("window_synr", w ? val(w->Synr) : val::null());
    record.set("window_refdv", w ? val(w->Refdv) : val::null());
    record.set("window_postdiv", w ? val(w->Postdiv) : val::null());
    record.set("notice", Text(v.Notice));
    return record;
}

// On failure the error names the register and the text; on success the error is left as it was.
std::optional<std::uint8_t> Byte(std::string_view name, const std::string& text,
                                 std::string& error) {
    const auto b = k7::ParseRegisterByte(text);
    if (!b) {
        error = k7::RegisterByteError(name, text);
    }
    return b;
}

val Decode(const std::string& familyName, const std::string& oscText, const std::string& synrText,
           const std::string& refdvText, const std::string& postdivText) {
    const auto family = Family(familyName);
    if (!family) {
        return Error(UnknownFamily(familyName));
    }
    std::string error;
    const auto osc = Frequency(oscText, error);
    if (!osc) {
        return Error(error);
    }
    const auto synr = Byte("SYNR", synrText, error);
    // Each byte is read only if the one before it was, so the error stays that of the first bad
    // one. With a good SYNR and a bad REFDV, POSTDIV is never parsed, and the single check of
    // postdiv below covers all three.
    const auto refdv = synr ? Byte("REFDV", refdvText, error) : std::nullopt;
    const auto postdiv = refdv ? Byte("POSTDIV", postdivText, error) : std::nullopt;
    if (!postdiv) {
        return Error(error);
    }
    const k7::RegisterBytes bytes{*synr, *refdv, *postdiv};
    // The oscillator's text is made anew from the value read, not echoed from what was typed.
    return DecodedRecord(k7::OscillatorRecord(*osc), k7::DecodeSetting(*family, *osc, bytes, kSep));
}

val DecodeHeader(const std::string& text) {
    const auto reading = k7::ReadCHeader(text);
    if (!reading.Setting) {
        return Error(reading.Error);
    }
    const auto& s = *reading.Setting;
    return DecodedRecord(s.OscText, k7::DecodeSetting(s.Family, s.Osc, s.Bytes, kSep));
}

val CanonicalDecimal(const std::string& text) {
    const auto canonical = k7::CanonicalDecimal(text);
    return canonical ? Text(*canonical) : val::null();
}

// The value is narrowed to a float before it is encoded, so 0.1 is stored as the nearest float,
// about 0.1000000015.
val Encode(double value) {
    return ByteArray(k7::EncodeOscillatorItem(static_cast<float>(value)));
}

// A text echoed in a message, cut and blanked as k7pll echoes the
// arguments it names: a pasted 100 KB text must not fill the notice.
std::string Echo(const std::string& text) {
    // Cutting comes first, so Blanked works on the shortened text only.
    return k7::Blanked(k7::CutText(text));
}

// The baud tool's fields as the core fills them.
val BaudDefaults() {
    std::string rates;
    for (const auto rate : k7::kDefaultBaudRates) {
        rates += (rates.empty() ? "" : ",") + std::to_string(rate);
    }
    val fields = val::object();
    fields.set("rates", rates);
    fields.set("oversampling", std::to_string(k7::kDefaultOversampling));
    fields.set("divisorMax", std::to_string(k7::kDefaultDivisorMax));
    return fields;
}

} // namespace

// The strings are what scripts depend on: a C++ function can be renamed freely, but a changed
// string breaks its callers.
EMSCRIPTEN_BINDINGS(k7pll_functions) {
    emscripten::function("version", &Version);
    emscripten::function("oscillators", &Oscillators);
    emscripten::function("target", &Target);
    emscripten::function("decode", &Decode);
    emscripten::function("baudDefaults", &BaudDefaults);
    emscripten::function("decodeHeader", &DecodeHeader);
    emscripten::function("encode", &Encode);
    emscripten::function("canonicalDecimal", &CanonicalDecimal);
    emscripten::function("echo", &Echo);
}
