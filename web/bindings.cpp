// SPDX-License-Identifier: MIT
// The core for JavaScript: every text is the core's own, handed over as it
// is, so that a page shows what k7pll prints. web/README.md describes the
// calls.

#include "k7/core/alternatives.h"
#include "k7/core/c_export.h"
#include "k7/core/convert.h"
#include "k7/core/custom_oscillators.h"
#include "k7/core/decimal.h"
#include "k7/core/decimal_conversion.h"
#include "k7/core/decode.h"
#include "k7/core/family.h"
#include "k7/core/oscillators.h"
#include "k7/core/registers.h"
#include "k7/core/search.h"
#include "k7/core/target.h"
#include "k7/version.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using emscripten::val;

// The page writes decimals with a '.', as k7pll does.
constexpr char kSep = '.';

// The oscillator chosen last, as the window keeps it: picking a bus clock
// must not search again.
struct CurrentChoice {
    k7::McuFamily Family = k7::kK7RA;
    float Osc = 0.0f;
    k7::SearchResult Search;
    std::vector<std::string> BusTexts;
    bool Made = false;
};

CurrentChoice& Current() {
    static CurrentChoice choice;
    return choice;
}

val Error(const std::string& text) {
    val object = val::object();
    object.set("error", text);
    return object;
}

val Text(std::string_view text) {
    return val(std::string(text));
}

// Thousands of texts (a bus list) cross as one: a call into JavaScript per
// text would cost more than the search that made them. No text holds a line
// break.
val Array(const std::vector<std::string>& items) {
    if (items.empty()) {
        return val::array();
    }
    std::string lines;
    for (const auto& item : items) {
        lines += item;
        lines += '\n';
    }
    lines.pop_back();
    return val(lines).call<val>("split", val("\n"));
}

val Number(double value) {
    return val(value);
}

// As k7pll prints figures of a fixed number of decimals: every digit of the
// double rounded once, and no "-0.00". There is no locale in WebAssembly to
// change the '.'.
std::string FixedText(double value, int decimals) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

// The window labels the limit bars with six significant digits.
std::string LimitText(float value) {
    return k7::GeneralText(static_cast<double>(value), 6);
}

std::optional<k7::McuFamily> Family(const std::string& name) {
    return k7::FamilyFromName(name);
}

// Longer texts echoed in a message are cut to this many characters and
// "...", as k7pll cuts the arguments it echoes: a pasted 100 KB text must
// not fill the notice.
constexpr std::size_t kEchoMax = 80;

std::string Echo(const std::string& text) {
    return text.size() <= kEchoMax ? text : text.substr(0, kEchoMax) + "...";
}

std::string UnknownFamily(const std::string& name) {
    return "unknown family '" + name + "' (use K7RA, K7RB, K7RC, K7M or K7MV)";
}

// A frequency text is the single-precision value nearest to it, which must
// be a usable clock.
std::optional<float> Frequency(const std::string& text, std::string& error) {
    const auto value = k7::TextToSingle(text, kSep);
    if (!value) {
        error = k7::InvalidFloatMessage(Echo(text));
        return std::nullopt;
    }
    if (!(*value > 0.0f) || std::isinf(*value)) {
        error = "'" + Echo(text) + "' reads as " + k7::ClockText(*value) +
                " in single precision: the frequency must be positive and finite";
        return std::nullopt;
    }
    return value;
}

std::vector<unsigned char> Bytes(const val& array) {
    return emscripten::convertJSArrayToNumberVector<unsigned char>(array);
}

val ByteArray(std::span<const unsigned char> bytes) {
    // A copy that JavaScript owns: a view into the module's memory would
    // change under it.
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

// The page's stored values: whole values in table order, the first at
// position 0.
k7::CustomOscillatorTable StoredTable(const val& stored) {
    return k7::TableFromBytes(Bytes(stored));
}

std::string Version() {
    return std::string("k7pll ") + k7::kVersion;
}

val Oscillators(const std::string& familyName, bool integerOnly, const val& stored) {
    const auto family = Family(familyName);
    if (!family) {
        return val::array();
    }
    return Array(
        k7::FillCrystalList(k7::ProfileFor(*family), integerOnly, StoredTable(stored), kSep));
}

val SelectOscillator(const std::string& familyName, const std::string& oscText) {
    const auto family = Family(familyName);
    if (!family) {
        return Error(UnknownFamily(familyName));
    }
    std::string error;
    const auto osc = Frequency(oscText, error);
    if (!osc) {
        return Error(error);
    }
    auto& current = Current();
    current.Family = *family;
    current.Osc = *osc;
    k7::SearchSolutionsInto(k7::ProfileFor(*family), *osc, current.Search);
    current.BusTexts = k7::BusChoiceTexts(current.Search.BusChoices, kSep);
    current.Made = true;

    val notices = val::array();
    const auto found = k7::OscillatorNotices(*family, *osc);
    for (std::size_t i = 0; i < found.size(); ++i) {
        notices.set(i, Text(found[i]));
    }
    const auto& choices = current.Search.BusChoices;
    std::vector<double> clocks(choices.size());
    std::transform(choices.begin(), choices.end(), clocks.begin(),
                   [](const k7::PllSolution& c) { return static_cast<double>(c.Fbus); });
    val result = val::object();
    result.set("family", Text(k7::FamilyName(*family)));
    result.set("osc", Number(*osc));
    result.set("notices", notices);
    result.set("buses", Array(current.BusTexts));
    // A copy that JavaScript owns, in one piece.
    result.set("fbus",
               val(emscripten::typed_memory_view(clocks.size(), clocks.data())).call<val>("slice"));
    return result;
}

// The current choice's bus choice at `index`, or the reason there is none.
bool HasChoice(int index, std::string& error) {
    const auto& current = Current();
    if (!current.Made) {
        error = "no oscillator chosen";
        return false;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= current.Search.BusChoices.size()) {
        error = current.Search.BusChoices.empty()
                    ? "this oscillator has no bus choices"
                    : "no bus choice " + std::to_string(index) +
                          ": the bus list has positions 0 to " +
                          std::to_string(current.Search.BusChoices.size() - 1);
        return false;
    }
    return true;
}

val Registers(int index) {
    std::string error;
    if (!HasChoice(index, error)) {
        return Error(error);
    }
    const auto& current = Current();
    const auto i = static_cast<std::size_t>(index);
    const auto& setting = current.Search.BusChoices[i];
    const auto r = k7::EvaluateSetting(current.Family, current.Osc, setting, kSep);
    const auto& v = r.View;
    val result = val::object();
    result.set("bus", Text(current.BusTexts[i]));
    result.set("fbus", Number(setting.Fbus));
    result.set("synr", setting.Synr);
    result.set("refdv", setting.Refdv);
    result.set("postdiv", setting.Postdiv);
    result.set("syn", Text(v.SynText));
    result.set("ref", Text(v.RefText));
    result.set("post", Text(v.PostText));
    result.set("fvco", Text(v.FvcoText));
    result.set("fref", Text(v.FrefText));
    result.set("lock", Text(v.LockTimeText));
    result.set("fdiv", Text(v.FdivText));
    result.set("colour", Text(k7::FdivColourName(v.FdivColour)));
    result.set("notice", Text(v.Notice));
    return result;
}

val Alternatives(int index, const std::string& preferName) {
    std::string error;
    if (!HasChoice(index, error)) {
        return Error(error);
    }
    const auto order = k7::PreferOrderFromName(preferName);
    if (!order) {
        return Error("unknown order '" + preferName +
                     "' (use window, low-vco, high-vco or high-ref)");
    }
    const auto& current = Current();
    const auto i = static_cast<std::size_t>(index);
    const auto profile = k7::ProfileFor(current.Family);
    const auto list =
        k7::ListAlternatives(current.Family, current.Osc, current.Search, i, *order, kSep);
    val rows = val::array();
    bool hasRefLimit = true;
    for (std::size_t r = 0; r < list.size(); ++r) {
        const auto& a = list[r];
        const auto& v = a.Registers.View;
        std::string mark = a.Kept ? "kept" : "";
        if (a.Best) {
            mark += mark.empty() ? "best" : " best";
        }
        val row = val::object();
        row.set("synr", a.Setting.Synr);
        row.set("refdv", a.Setting.Refdv);
        row.set("postdiv", a.Setting.Postdiv);
        row.set("syn", Text(v.SynText));
        row.set("ref", Text(v.RefText));
        row.set("post", Text(v.PostText));
        row.set("fvco", Text(v.FvcoText));
        row.set("fref", Text(v.FrefText));
        row.set("lock", Text(v.LockTimeText));
        row.set("vco", Number(a.Registers.VcoFreq));
        row.set("refClock", Number(a.Registers.RefFreq));
        row.set("vcoRange", Text(k7::HexByteText(a.VcoRange)));
        row.set("refRange", Text(k7::HexByteText(a.RefRange)));
        row.set("vcoMargin", Number(a.VcoMarginPercent));
        row.set("vcoMarginText", Text(FixedText(a.VcoMarginPercent, 2)));
        if (a.RefMarginPercent) {
            row.set("refMargin", Number(*a.RefMarginPercent));
            row.set("refMarginText", Text(FixedText(*a.RefMarginPercent, 2)));
        } else {
            hasRefLimit = false;
            row.set("refMargin", val::null());
            row.set("refMarginText", Text("n/a"));
        }
        row.set("mark", Text(mark));
        row.set("kept", a.Kept);
        row.set("best", a.Best);
        row.set("position", Number(static_cast<double>(a.WindowPosition)));
        rows.set(r, row);
    }
    val result = val::object();
    result.set("bus", Text(current.BusTexts[i]));
    result.set("vcoMin", Number(profile.VcoMin));
    result.set("vcoMax", Number(profile.VcoMax));
    result.set("refMin", Number(profile.RefMin));
    result.set("refMax", Number(profile.RefMax));
    result.set("vcoMinText", Text(LimitText(profile.VcoMin)));
    result.set("vcoMaxText", Text(LimitText(profile.VcoMax)));
    result.set("refMinText", Text(LimitText(profile.RefMin)));
    result.set("refMaxText", Text(LimitText(profile.RefMax)));
    result.set("hasRefLimit", hasRefLimit);
    result.set("rows", rows);
    return result;
}

val CHeader(int index) {
    std::string error;
    if (!HasChoice(index, error)) {
        return Error(error);
    }
    const auto& current = Current();
    return Text(k7::CHeaderText(current.Family, current.Osc, current.Search.BusChoices,
                                static_cast<std::size_t>(index)));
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
    row.set("errorHz", Number(h.ErrorMhz * 1e6));
    row.set("errorPpm", Number(h.ErrorPpm));
    row.set("errorHzText", Text(FixedText(h.ErrorMhz * 1e6, 3)));
    row.set("errorPpmText", Text(FixedText(h.ErrorPpm, 3)));
    row.set("fvco", Text(h.FvcoText));
    row.set("fref", Text(h.FrefText));
    return row;
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// Checked as the window's dialog checks its fields, with its texts.
val Target(const std::string& familyName, const std::string& busText, const val& lists,
           const val& stored, const std::string& toleranceText) {
    const auto family = Family(familyName);
    if (!family) {
        return Error(UnknownFamily(familyName));
    }
    const auto profile = k7::ProfileFor(*family);
    const auto wanted = k7::TextToSingle(busText, kSep);
    if (!wanted || !std::isfinite(*wanted) || !k7::InBusRange(profile, *wanted)) {
        return Error("Give a bus clock from " + k7::ClockText(profile.BusMin) + " to " +
                     k7::ClockText(profile.BusMax) + " MHz.");
    }
    std::optional<double> tolerance;
    if (!IsBlank(toleranceText)) {
        const auto ppm = k7::TextToExtended(toleranceText, kSep);
        if (!ppm || !std::isfinite(static_cast<double>(*ppm)) || *ppm < 0) {
            return Error("Give a tolerance of 0 ppm or more, or none.");
        }
        tolerance = static_cast<double>(*ppm);
    }
    k7::CandidateLists chosen;
    chosen.Standard = lists["standard"].as<bool>();
    chosen.Custom = lists["custom"].as<bool>();
    chosen.Integer = lists["integer"].as<bool>();
    const auto candidates = k7::ListedCandidates(*family, chosen, StoredTable(stored), kSep);
    if (candidates.empty()) {
        return Error("No candidate oscillators: tick a list that has some.");
    }
    const auto found = k7::FindTarget(*family, *wanted, candidates, tolerance, std::nullopt, kSep);
    val rows = val::array();
    for (std::size_t r = 0; r < found.Rows.size(); ++r) {
        rows.set(r, TargetRow(found.Rows[r]));
    }
    val skipped = val::array();
    for (std::size_t s = 0; s < found.Skipped.size(); ++s) {
        skipped.set(s, Text(candidates[found.Skipped[s]].Text));
    }
    val result = val::object();
    result.set("rows", rows);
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
        breaks += (breaks.empty() ? "" : "; ") + k7::BreachText(b, kSep);
    }
    val record = val::object();
    record.set("family", Text(k7::FamilyName(d.Family)));
    record.set("osc", Text(oscText));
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
    const auto b = k7::ParseRegisterByte(text);
    if (!b) {
        error = std::string(name) + " '" + Echo(text) +
                "' is not a byte: 0 to 255, in decimal (010 is 10) or 0x hexadecimal";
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
    const auto refdv = synr ? Byte("REFDV", refdvText, error) : std::nullopt;
    const auto postdiv = refdv ? Byte("POSTDIV", postdivText, error) : std::nullopt;
    if (!postdiv) {
        return Error(error);
    }
    const k7::RegisterBytes bytes{*synr, *refdv, *postdiv};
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

// The core's search alone, as a benchmark times it: nothing crosses into
// JavaScript but the count of bus choices.
double SearchCount(const std::string& familyName, const std::string& oscText) {
    static k7::SearchResult result;
    const auto family = Family(familyName);
    const auto osc = k7::TextToSingle(oscText, kSep);
    if (!family || !osc) {
        return -1;
    }
    k7::SearchSolutionsInto(k7::ProfileFor(*family), *osc, result);
    return static_cast<double>(result.BusChoiceCount());
}

// Why stored bytes may not be an oscillator file, as add says it, or "" when
// an add may append to them: `tail` holds the last bytes of `fileLength`,
// from LoadTailStart(fileLength) on.
std::string ForeignReason(const val& tail, double fileLength) {
    const auto length = static_cast<std::uint64_t>(fileLength);
    const auto bytes = Bytes(tail);
    const auto items = k7::LoadedItemsOf(length);
    if (bytes.size() > length || length - bytes.size() > items.ByteOffset()) {
        return "the bytes given do not reach back to the values the load rule keeps";
    }
    const auto skip = static_cast<std::size_t>(items.ByteOffset() - (length - bytes.size()));
    const std::span<const unsigned char> kept(bytes.data() + skip,
                                              static_cast<std::size_t>(items.ByteCount()));
    return k7::ForeignFileReason(length, kept).value_or(std::string());
}

double LoadTailStart(double fileLength) {
    return static_cast<double>(
        k7::LoadedItemsOf(static_cast<std::uint64_t>(fileLength)).ByteOffset());
}

// The load rule over a file's last bytes. What the page keeps is the table's
// filled entries in table order: loaded again, they give the same table, and
// a file of at most 100 values comes back as it was.
val LoadRule(const val& tail, double fileLength) {
    const auto length = static_cast<std::uint64_t>(fileLength);
    const auto bytes = Bytes(tail);
    const auto items = k7::LoadedItemsOf(length);
    if (bytes.size() > length || length - bytes.size() > items.ByteOffset()) {
        return Error("the bytes given do not reach back to the values the load rule keeps");
    }
    // At most 100 values from here on: small numbers.
    const auto skip = static_cast<std::size_t>(items.ByteOffset() - (length - bytes.size()));
    const auto count = static_cast<std::size_t>(items.Count);
    const auto first = static_cast<std::size_t>(items.First % k7::kCustomOscillatorCount);
    const std::span<const unsigned char> kept(bytes.data() + skip, count * k7::kOscillatorItemSize);
    const auto table = k7::TableFromItems(items.First, kept);

    std::vector<unsigned char> stored(kept.size());
    for (std::size_t k = 0; k < count; ++k) {
        const auto slot = (first + k) % k7::kCustomOscillatorCount;
        std::copy_n(kept.data() + k * k7::kOscillatorItemSize, k7::kOscillatorItemSize,
                    stored.data() + slot * k7::kOscillatorItemSize);
    }
    val values = val::array();
    for (std::size_t i = 0; i < table.size(); ++i) {
        values.set(i, Number(table[i]));
    }
    val result = val::object();
    result.set("values", values);
    result.set("kept", ByteArray(stored));
    return result;
}

constexpr std::array<std::pair<k7::AddOutcome, std::string_view>, 3> kRefusalNames{{
    {k7::AddOutcome::OutOfRange, "out-of-range"},
    {k7::AddOutcome::InStandardList, "in-standard-list"},
    {k7::AddOutcome::AlreadyDefined, "already-defined"},
}};

// The rule's steps 1-3 refuse by these names; anything else passed them.
std::string_view OutcomeName(k7::AddOutcome outcome) {
    for (const auto& [o, name] : kRefusalNames) {
        if (o == outcome) {
            return name;
        }
    }
    return "accepted";
}

// The add dialog's field: empty reads as 0, and text that is no number gets
// the window's conversion error box, whose text ends with a full stop.
val AddRule(const std::string& text, const val& stored) {
    const std::string field = text.empty() ? "0" : text;
    const auto value = k7::TextToSingle(field, kSep);
    val result = val::object();
    if (!value) {
        std::string message = k7::InvalidFloatMessage(field);
        if (!message.empty() && message.back() > '.') {
            message += '.';
        }
        result.set("outcome", Text("invalid"));
        result.set("message", Text(message));
        return result;
    }
    const auto outcome = k7::CheckNewOscillator(*value, StoredTable(stored));
    result.set("outcome", Text(OutcomeName(outcome)));
    result.set("message", Text(k7::AddOutcomeMessage(outcome)));
    if (outcome == k7::AddOutcome::Added) {
        result.set("bytes", ByteArray(k7::EncodeOscillatorItem(*value)));
    }
    return result;
}

val Encode(double value) {
    return ByteArray(k7::EncodeOscillatorItem(static_cast<float>(value)));
}

} // namespace

EMSCRIPTEN_BINDINGS(k7pll) {
    emscripten::function("version", &Version);
    emscripten::function("oscillators", &Oscillators);
    emscripten::function("selectOscillator", &SelectOscillator);
    emscripten::function("registers", &Registers);
    emscripten::function("alternatives", &Alternatives);
    emscripten::function("cHeader", &CHeader);
    emscripten::function("target", &Target);
    emscripten::function("decode", &Decode);
    emscripten::function("decodeHeader", &DecodeHeader);
    emscripten::function("searchCount", &SearchCount);
    emscripten::function("loadTailStart", &LoadTailStart);
    emscripten::function("loadRule", &LoadRule);
    emscripten::function("addRule", &AddRule);
    emscripten::function("encode", &Encode);
    emscripten::function("foreignReason", &ForeignReason);
    emscripten::function("echo", &Echo);
}
