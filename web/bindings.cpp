// SPDX-License-Identifier: MIT
// The core for JavaScript: every text is the core's own, handed over as it
// is, so that a page shows what k7pll prints. web/README.md describes the
// calls.

#include "k7/core/alternatives.h"
#include "k7/core/baud.h"
#include "k7/core/c_export.h"
#include "k7/core/calculator.h"
#include "k7/core/choice.h"
#include "k7/core/convert.h"
#include "k7/core/custom_oscillators.h"
#include "k7/core/decimal.h"
#include "k7/core/decimal_conversion.h"
#include "k7/core/decode.h"
#include "k7/core/family.h"
#include "k7/core/limits.h"
#include "k7/core/limits_tool.h"
#include "k7/core/margins.h"
#include "k7/core/oscillators.h"
#include "k7/core/quote.h"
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

// The refusal of calls that return a bare value. Successful answers of those calls have no "error"
// property, so the page tells the two apart by looking for it. The records further down carry an
// `error` field at all times instead, null when all is well.
val Error(const std::string& text) {
    val object = val::object();
    object.set("error", text);
    return object;
}

// The view is copied into a string of its own first, so it need not end in a null character and
// need not outlive the call.
val Text(std::string_view text) {
    return val(std::string(text));
}

// Thousands of texts (a bus list) cross as one: a call into JavaScript per
// text would cost more than the search that made them. No text holds a line
// break.
val Array(const std::vector<std::string>& items) {
    // Splitting an empty text in JavaScript gives one empty entry, not none, so an empty list is
    // answered here. It also means there is a last character to take off below. A list of one
    // empty text still comes out right: its single line break is removed, and the split gives one
    // empty entry.
    if (items.empty()) {
        return val::array();
    }
    std::size_t length = 0;
    for (const auto& item : items) {
        // One more for the line break after each item: "8" and "16" need 2 + 3 = 5 characters.
        length += item.size() + 1;
    }
    // In one piece from the start: growing it copies the list's text a dozen
    // times over, in code not yet optimised at a page's first answer.
    std::string lines;
    lines.reserve(length);
    for (const auto& item : items) {
        lines += item;
        lines += '\n';
    }
    // The last break has to go, or the split would give an extra empty entry: "8\n16\n" splits
    // into three parts, "8\n16" into two.
    lines.pop_back();
    return val(lines).call<val>("split", val("\n"));
}

// JavaScript numbers are doubles, so callers cast positions and counts to double first; whole
// values stay exact up to 2 to the power of 53.
val Number(double value) {
    return val(value);
}

std::string FixedText(double value, int decimals) {
    return k7::FixedDecimalText(value, decimals, kSep);
}

// Empty for a name the core does not know. The callers answer that in the form of their own
// result: an error object, an empty list, -1 or false.
std::optional<k7::McuFamily> Family(const std::string& name) {
    return k7::FamilyFromName(name);
}

// A text echoed in a message, cut and blanked as k7pll echoes the
// arguments it names: a pasted 100 KB text must not fill the notice.
std::string Echo(const std::string& text) {
    // The cut comes first, so the blanking has only the short remainder of a long text to work
    // through.
    return k7::Blanked(k7::CutText(text));
}

std::string UnknownFamily(const std::string& name) {
    return k7::UnknownFamilyMessage(name);
}

// A frequency text is the single-precision value nearest to it, which must
// be a usable clock.
std::optional<float> Frequency(const std::string& text, std::string& error) {
    auto read = k7::ReadFrequency(text, "", kSep);
    if (!read.Value) {
        // The text is written on failure alone. A caller has to test the returned value, not
        // whether `error` is empty.
        error = std::move(read.Error);
    }
    return read.Value;
}

// Copies the array into the module in one step, so the vector owns its bytes and later changes on
// the page do not reach it. The elements are expected to be whole numbers from 0 to 255, as a
// Uint8Array holds them.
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
        // The result is a plain list, so an unknown family shows as a list without entries and not
        // as an error object.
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
    // The error is held in MHz and shown in Hz: 0.0005 MHz crosses as 500. The number goes over
    // unrounded for the page to compare or sort by, and the text below is the same value at three
    // decimals.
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
    // The family has to be known by now, because its profile takes part in reading the fields.
    // They are read before the lists are looked at, so a field at fault is reported ahead of a
    // missing choice of candidates.
    const auto fields = k7::ReadTargetFields(k7::ProfileFor(*family), busText, toleranceText, kSep);
    if (fields.Bad != k7::TargetFields::Field::None) {
        return Error(fields.Error);
    }
    k7::CandidateLists chosen;
    chosen.Standard = lists["standard"].as<bool>();
    chosen.Custom = lists["custom"].as<bool>();
    chosen.Integer = lists["integer"].as<bool>();
    const auto candidates = k7::ListedCandidates(*family, chosen, StoredTable(stored), kSep);
    // No list switched on, or lists without entries, ends here with the core's own message; the
    // page would otherwise get an empty table with no reason for it.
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
    for (std::size_t s = 0; s < found.Skipped.size(); ++s) {
        // Skipped holds positions in `candidates`, not texts, so the vector must stay as it was
        // when FindTarget ran.
        skipped.set(s, Text(candidates[found.Skipped[s]].Text));
    }
    val result = val::object();
    result.set("rows", rows);
    // Null when the core names no nearest setting, so the page has to test it before reading its
    // fields.
    result.set("nearest", found.Nearest ? TargetRow(*found.Nearest) : val::null());
    result.set("skipped", skipped);
    return result;
}

// The record k7pll decode --format json prints, under the same names.
val DecodedRecord(const std::string& oscText, const k7::DecodedSetting& d) {
    const auto& v = d.Registers.View;
    // May be empty, which is why it is tested before each use below: without a window setting the
    // four window numbers cross as null and "window" reads "none".
    const auto& w = d.WindowSetting;
    std::string breaks;
    for (const auto& b : d.Breaches) {
        // The separator goes in front of each text but the first, so two breaches read "A; B" with
        // nothing trailing, and no breach leaves the text empty.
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
    // Three cases: the window has no setting for this bus clock, the decoded setting is the one it
    // keeps, or it keeps a different one.
    record.set("window", Text(!w ? "none" : d.Kept() ? "this" : "another"));
    // Counted from 1 here, unlike the positions in the calculator's records, which count from 0: a
    // BusIndex of 26 crosses as 27. Testing `w` alone relies on the core giving a BusIndex
    // whenever it gives a WindowSetting.
    record.set("window_index", w ? Number(static_cast<double>(*d.BusIndex + 1)) : val::null());
    record.set("window_synr", w ? val(w->Synr) : val::null());
    record.set("window_refdv", w ? val(w->Refdv) : val::null());
    record.set("window_postdiv", w ? val(w->Postdiv) : val::null());
    record.set("notice", Text(v.Notice));
    return record;
}

// Reads one register byte. On failure the error names the register and quotes the text, so a
// message from three similar fields still says which one is meant; on success `error` is left
// alone.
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
    // Each byte is read only if the one before it was, so `error` keeps the first failure and
    // testing the last byte covers all three. With an unreadable REFDV, POSTDIV is not tried and
    // the message speaks of REFDV.
    const auto refdv = synr ? Byte("REFDV", refdvText, error) : std::nullopt;
    const auto postdiv = refdv ? Byte("POSTDIV", postdivText, error) : std::nullopt;
    if (!postdiv) {
        return Error(error);
    }
    const k7::RegisterBytes bytes{*synr, *refdv, *postdiv};
    // The oscillator's text is written anew from the value read, not echoed as typed. DecodeHeader
    // differs here: it passes on the text the header reading gives.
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
    k7::SearchResult result;
    const auto family = Family(familyName);
    const auto osc = k7::TextToSingle(oscText, kSep);
    if (!family || !osc) {
        // A count is not negative, so -1 can stand for an unknown family or an unreadable
        // oscillator without being taken for a result.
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
    // The tail begins at length - bytes.size() and must begin no later than the first kept value.
    // The size is compared first because the subtraction is unsigned: a tail longer than the file
    // would wrap round to a huge number.
    if (bytes.size() > length || length - bytes.size() > items.ByteOffset()) {
        return "the bytes given do not reach back to the values the load rule keeps";
    }
    // Drops what the page sent ahead of the kept values. For a file of 1000 bytes whose kept
    // values begin at byte 600, a tail of 500 bytes begins at byte 500, so its first 100 bytes are
    // passed over.
    const auto skip = static_cast<std::size_t>(items.ByteOffset() - (length - bytes.size()));
    const std::span<const unsigned char> kept(bytes.data() + skip,
                                              static_cast<std::size_t>(items.ByteCount()));
    return k7::ForeignFileReason(length, kept).value_or(std::string());
}

// Tells the page from which byte on it has to read a file. Call it first, then hand the bytes from
// there to the end, with the file's full length, to ForeignReason, LoadRule or checkImport.
// Lengths travel as doubles because that is what a JavaScript number is.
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
    // The same reach test as in ForeignReason; here the answer is an object, so the refusal
    // crosses as an error object.
    if (bytes.size() > length || length - bytes.size() > items.ByteOffset()) {
        return Error("the bytes given do not reach back to the values the load rule keeps");
    }
    // At most 100 values from here on: small numbers.
    const auto skip = static_cast<std::size_t>(items.ByteOffset() - (length - bytes.size()));
    const auto count = static_cast<std::size_t>(items.Count);
    // The table slot the first kept value falls in: item numbers run on round the table, so in a
    // table of 100 entries item 150 belongs in slot 50.
    const auto first = static_cast<std::size_t>(items.First % k7::kCustomOscillatorCount);
    const std::span<const unsigned char> kept(bytes.data() + skip, count * k7::kOscillatorItemSize);
    const auto table = k7::TableFromItems(items.First, kept);

    // Exactly as large as the kept bytes, not as the whole table. The slots computed below must
    // therefore stay below `count`, which needs a file with fewer values than the table to start
    // at slot 0.
    std::vector<unsigned char> stored(kept.size());
    for (std::size_t k = 0; k < count; ++k) {
        // Wraps past the end of the table. With 100 values kept and the first in slot 50, k = 49
        // goes to slot 99 and k = 50 to slot 0, which turns file order into table order.
        const auto slot = (first + k) % k7::kCustomOscillatorCount;
        std::copy_n(kept.data() + k * k7::kOscillatorItemSize, k7::kOscillatorItemSize,
                    stored.data() + slot * k7::kOscillatorItemSize);
    }
    val values = val::array();
    // Runs over the whole table, so "values" can be longer than "kept", which has bytes only for
    // the values loaded from the file.
    for (std::size_t i = 0; i < table.size(); ++i) {
        values.set(i, Number(table[i]));
    }
    val result = val::object();
    result.set("values", values);
    result.set("kept", ByteArray(stored));
    return result;
}

val CanonicalDecimal(const std::string& text) {
    const auto canonical = k7::CanonicalDecimal(text);
    // Null means the core gives no canonical form for the text; the page gets no reason with it.
    return canonical ? Text(*canonical) : val::null();
}

// Narrows the value to single precision before encoding, so the stored bytes hold the nearest
// float and not the double the page passed in.
val Encode(double value) {
    return ByteArray(k7::EncodeOscillatorItem(static_cast<float>(value)));
}

// ---- The calculator the page drives ----------------------------------------
// Each record's field names are declared once, in the bindings below; a
// field that may be absent crosses as null.

struct OscillatorRecord {
    val error = val::null(); // the text names no oscillator: why
    val notices = val::array();
    val buses = val::array();
    val fbus = val::null(); // the bus clocks, a Float64Array
};

// Either `error` is set and the other fields keep their empty texts and zeros, or `error` is null
// and they are filled. The page must look at `error` first, since a zero here can also mean that
// nothing was computed.
struct RegistersRecord {
    val error = val::null();
    std::string bus, syn, ref, post, fvco, fref, lock, fdiv, colour, notice;
    std::string breaches; // the family limits the setting breaks, "vco,bus"
    double fbus = 0;
    int synr = 0, refdv = 0, postdiv = 0;
};

// Builds the record for both lists, the window's and the expert-limits tool's. The caller must
// pass a family, oscillator and text that belong to the list the setting came from; nothing here
// compares them.
RegistersRecord Registers(k7::McuFamily family, float osc, const k7::PllSolution& setting,
                          const k7::RegisterSettings& r, const std::string& text) {
    RegistersRecord record;
    const auto& v = r.View;
    record.bus = text;
    record.fbus = setting.Fbus;
    record.synr = setting.Synr;
    record.refdv = setting.Refdv;
    record.postdiv = setting.Postdiv;
    record.syn = v.SynText;
    record.ref = v.RefText;
    record.post = v.PostText;
    record.fvco = v.FvcoText;
    record.fref = v.FrefText;
    record.lock = v.LockTimeText;
    record.fdiv = v.FdivText;
    record.colour = std::string(k7::FdivColourName(v.FdivColour));
    record.notice = v.Notice;
    // Worked out from the family, oscillator and setting alone. Ranges typed into the
    // expert-limits tool do not enter, so a setting found under wider ranges still shows which of
    // the family's limits it breaks.
    record.breaches = k7::BreachFieldText(k7::SettingBreaches(family, osc, setting));
    return record;
}

// The expert-limits tool as the page shows it.
struct LimitsRecord {
    val error = val::null(); // why the fields give no list, in the core's words
    val bad = val::null();   // the range the error names: "vco", "ref" or "bus"
    val side = val::null();  // "min" or "max" when that side does not read
    bool open = false;
    std::string line;                 // the Limits line, "" under the family's own
    val fields = val::object();       // {vco: [MIN, MAX], ...} as the tool holds them
    val placeholders = val::object(); // the same, the family's own
    val buses = val::array();
    val breaches = val::array(); // per entry, "vco,bus,vco-field" or ""
    val chosen = val::null();    // the position chosen in the tool's list
};

// MIN at position 0 and MAX at position 1. setLimits reads its argument in this same order, so the
// `fields` of a LimitsRecord can be handed straight back to it.
val Sides(const std::string& min, const std::string& max) {
    val pair = val::array();
    pair.set(0, min);
    pair.set(1, max);
    return pair;
}

struct BusRecord {
    std::string kind; // "found", "ambiguous", "no-match", "not-a-number", "empty"
    val index = val::null();
    val positions = val::array(); // from 0
    std::string described;        // the positions for people, "#27 0.53333 (...)"
};

struct LinkRecord {
    val problem = val::null();
    val notice = val::null();
    std::string family;
    bool integerOnly = true;
    val oscillators = val::array();
    val oscillator = val::null();
    val choice = val::null(); // an OscillatorRecord when the link names an oscillator
    val bus = val::null();
    val limitsBus = val::null(); // the position in the expert-limits tool's list
};

struct AddRecord {
    std::string
        outcome; // "invalid", "out-of-range", "in-standard-list", "already-defined", "accepted"
    std::string message;
    val bytes = val::null(); // accepted: the value's four bytes, to append
};

struct ImportRecord {
    val refusal = val::null(); // why add would not append to these bytes
    double values = 0;         // the values a load keeps of them
    double offered = 0;        // those the family's full list offers
    val kept = val::null();    // accepted: what to store
};

// One row of the alternatives table, with its numbers beside the texts made from them. `refMargin`
// may be null, in which case `refMarginText` says "n/a"; the VCO margin is a plain number and is
// filled for each row.
struct AlternativeRecord {
    int synr = 0, refdv = 0, postdiv = 0;
    std::string syn, ref, post, fvco, fref, lock, vcoRange, refRange;
    double vco = 0, refClock = 0, vcoMargin = 0, position = 0;
    val refMargin = val::null();
    std::string vcoMarginText, refMarginText, mark;
    bool kept = false, best = false;
};

// Filled by position in Picture, share before label, so the order of the members matters.
struct TickRecord {
    double share = 0;
    std::string label;
};

struct BarRecord {
    std::string title;
    val noLimit = val::null();
    std::string loText, hiText;
    val ticks = val::array(); // TickRecords
    val marks = val::array(); // shares, one per row
};

// The margins picture, as the window paints it: shares from 0 (a bar's
// lower limit) to 1 (its upper).
struct PictureRecord {
    val bars = val::array(); // BarRecords: the VCO's, then REFCLK's
    val kept = val::null();  // the row the window keeps
    std::string setting{k7::kMarginLegendSetting};
    std::string keptText{k7::kMarginLegendKept};
    std::string selected{k7::kMarginLegendSelected};
};

// Filled by position in PageCalculator::baud: rate, divisor, actual, error. The first two and the
// last two have the same types, so swapping them would still compile and put the values in the
// wrong columns.
struct BaudRowRecord {
    double rate = 0, divisor = 0;
    std::string actual, error;
};

// The baud table at a bus clock, or why there is none.
struct BaudRecord {
    val error = val::null();
    std::string bus;
    val rows = val::array();
};

struct AlternativesRecord {
    val error = val::null();
    std::string bus;
    val rows = val::array();
    PictureRecord picture;
};

PictureRecord Picture(const k7::MarginsPicture& model) {
    PictureRecord picture;
    for (std::size_t b = 0; b < model.Bars.size(); ++b) {
        const auto& m = model.Bars[b];
        BarRecord bar;
        bar.title = m.Title;
        if (m.NoLimit) {
            bar.noLimit = Text(*m.NoLimit);
        }
        bar.loText = m.LoText;
        bar.hiText = m.HiText;
        for (std::size_t t = 0; t < m.Ticks.size(); ++t) {
            bar.ticks.set(t, TickRecord{m.Ticks[t].Share, m.Ticks[t].Label});
        }
        for (std::size_t k = 0; k < m.Marks.size(); ++k) {
            bar.marks.set(k, Number(m.Marks[k]));
        }
        // Storing the record converts it to a JavaScript object there and then, so this comes
        // after its ticks and marks are in. A field assigned to `bar` afterwards would not reach
        // the page.
        picture.bars.set(b, bar);
    }
    if (model.Kept) {
        picture.kept = Number(static_cast<double>(*model.Kept));
    }
    return picture;
}

// The names the page tests for. An outcome that is not listed shows as "invalid", which checkAdd
// sets before it searches here. The array's size is written out, so it has to grow along with a
// new entry.
constexpr std::array<std::pair<k7::AddOutcome, std::string_view>, 4> kOutcomeNames{{
    {k7::AddOutcome::OutOfRange, "out-of-range"},
    {k7::AddOutcome::InStandardList, "in-standard-list"},
    {k7::AddOutcome::AlreadyDefined, "already-defined"},
    {k7::AddOutcome::Added, "accepted"},
}};

// The switch has no default, so a compiler can warn when a new kind is not handled. Empty leaves
// the switch for the return at the end, which also gives the function a result for a value outside
// the enumeration.
std::string_view BusKindName(k7::BusLookup::Kind kind) {
    using Kind = k7::BusLookup::Kind;
    switch (kind) {
    case Kind::Found:
        return "found";
    case Kind::Ambiguous:
        return "ambiguous";
    case Kind::NoMatch:
        return "no-match";
    case Kind::NotANumber:
        return "not-a-number";
    case Kind::Empty:
        break;
    }
    return "empty";
}

val Positions(const std::vector<std::size_t>& positions) {
    val list = val::array();
    for (std::size_t k = 0; k < positions.size(); ++k) {
        list.set(k, Number(static_cast<double>(positions[k])));
    }
    return list;
}

// The state behind one page: a single core calculator that the methods change or read. The page
// sets family, list kind and stored values, selects an oscillator, and then asks about bus choices
// by position. Those positions belong to the present oscillator's list, so they have to be taken
// anew after another selection. Results cross as records copied out of the calculator and do not
// follow its later changes.
class PageCalculator {
public:
    // An unknown name leaves the calculator with the family it had; the result tells the page
    // whether the change took place.
    bool setFamily(const std::string& name) {
        const auto family = Family(name);
        if (family) {
            calc_.SetFamily(*family);
        }
        return family.has_value();
    }
    void setIntegerOnly(bool on) { calc_.SetIntegerOnly(on); }
    void setStored(const val& stored) { calc_.SetStoredBytes(Bytes(stored)); }
    std::string family() const { return std::string(k7::FamilyName(calc_.Family())); }
    val oscillators() const { return Array(calc_.OscillatorTexts()); }

    OscillatorRecord selectOscillator(const std::string& text) {
        OscillatorRecord record;
        const auto outcome = calc_.ChooseOscillator(text);
        if (outcome.Error) {
            // On a refusal the record goes back with its lists empty, so the page does not show
            // bus clocks next to an error.
            record.error = Text(*outcome.Error);
            return record;
        }
        return Chosen(outcome.Notices);
    }

    BusRecord findBus(const std::string& text) const {
        const auto found = calc_.FindBus(text);
        BusRecord record;
        record.kind = std::string(BusKindName(found.What));
        if (found.What == k7::BusLookup::Kind::Found ||
            found.What == k7::BusLookup::Kind::Ambiguous) {
            // Left null for the other kinds, so that a failed lookup is not mistaken for the first
            // bus choice. For an ambiguous text it is the position the core gives, and `positions`
            // lists the candidates.
            record.index = Number(static_cast<double>(found.Index));
        }
        record.positions = Positions(found.Positions);
        record.described =
            k7::DescribeBusChoices(calc_.BusChoices(), calc_.BusTexts(), found.Positions);
        return record;
    }

    // Not const, unlike alternatives and baud: it makes the choice in the calculator through
    // ChooseBus, and does not merely look a setting up.
    RegistersRecord registers(int index) {
        RegistersRecord record;
        // Must come before the cast below, where a negative index would turn into a very large
        // position.
        if (const auto error = NoChoice(index)) {
            record.error = Text(*error);
            return record;
        }
        const auto i = static_cast<std::size_t>(index);
        const auto r = calc_.ChooseBus(i);
        return Registers(calc_.Family(), calc_.State().OscFreq, calc_.BusChoices()[i], r,
                         calc_.BusTexts()[i]);
    }

    AlternativesRecord alternatives(int index, const std::string& preferName) const {
        AlternativesRecord result;
        if (const auto error = NoChoice(index)) {
            result.error = Text(*error);
            return result;
        }
        // Here the message is put together on the spot, and it spells out the accepted names. A
        // new order in the core has to be added to that text by hand.
        const auto order = k7::PreferOrderFromName(preferName);
        if (!order) {
            result.error = Text("unknown order '" + preferName +
                                "' (use window, low-vco, high-vco or high-ref)");
            return result;
        }
        const auto i = static_cast<std::size_t>(index);
        const auto profile = k7::ProfileFor(calc_.Family());
        const auto list = k7::ListAlternatives(calc_.Family(), calc_.State().OscFreq,
                                               calc_.State().Search, i, *order, kSep);
        for (std::size_t r = 0; r < list.size(); ++r) {
            const auto& a = list[r];
            const auto& v = a.Registers.View;
            AlternativeRecord row;
            row.synr = a.Setting.Synr;
            row.refdv = a.Setting.Refdv;
            row.postdiv = a.Setting.Postdiv;
            row.syn = v.SynText;
            row.ref = v.RefText;
            row.post = v.PostText;
            row.fvco = v.FvcoText;
            row.fref = v.FrefText;
            row.lock = v.LockTimeText;
            row.vco = a.Registers.VcoFreq;
            row.refClock = a.Registers.RefFreq;
            row.vcoRange = k7::HexByteText(a.VcoRange);
            row.refRange = k7::HexByteText(a.RefRange);
            row.vcoMargin = a.VcoMarginPercent;
            row.vcoMarginText = FixedText(a.VcoMarginPercent, 2);
            if (a.RefMarginPercent) {
                row.refMargin = Number(*a.RefMarginPercent);
                row.refMarginText = FixedText(*a.RefMarginPercent, 2);
            } else {
                // A missing margin still gets a text for the table's cell, while the number stays
                // null so that it cannot be read as a margin of zero.
                row.refMarginText = "n/a";
            }
            // The two marks are independent, so a row can read "kept", "best", "kept best" or
            // nothing. The space goes in only when a word already stands before it.
            row.mark = a.Kept ? "kept" : "";
            if (a.Best) {
                row.mark += row.mark.empty() ? "best" : " best";
            }
            row.kept = a.Kept;
            row.best = a.Best;
            row.position = static_cast<double>(a.WindowPosition);
            result.rows.set(r, row);
        }
        result.bus = calc_.BusTexts()[i];
        // Made from the same list as the rows and in the same order, so a mark at position k on a
        // bar belongs to row k of the table.
        result.picture = Picture(k7::BuildMarginsPicture(profile, list, kSep));
        return result;
    }

    BaudRecord baud(int index, const std::string& ratesText, const std::string& oversamplingText,
                    const std::string& divisorMaxText) const {
        BaudRecord result;
        if (const auto error = NoChoice(index)) {
            result.error = Text(*error);
            return result;
        }
        // The words passed along name the field in the core's message. All three texts are read
        // before one is judged.
        const auto rates = k7::ReadBaudRates(ratesText, "Rates");
        const auto oversampling = k7::ReadBaudCount(oversamplingText, "Oversampling");
        const auto divisorMax = k7::ReadBaudCount(divisorMaxText, "Largest divisor");
        // Reports the first error in the order of the fields; if both the rates and the divisor
        // are wrong, the page hears of the rates. Pointers are used so that the texts are not
        // copied. The core's message has no full stop, so one is added.
        for (const auto* error : {&rates.Error, &oversampling.Error, &divisorMax.Error}) {
            if (!error->empty()) {
                result.error = Text(*error + ".");
                return result;
            }
        }
        const auto i = static_cast<std::size_t>(index);
        // Both counts are dereferenced without a further test: the loop above has returned for any
        // error text, and this relies on an empty error meaning that there is a value.
        const auto rows = calc_.BaudRates(i, rates.Rates, *oversampling.Value, *divisorMax.Value);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            result.rows.set(r, BaudRowRecord{static_cast<double>(rows[r].Wanted),
                                             static_cast<double>(rows[r].Divisor), rows[r].RateText,
                                             rows[r].ErrorText});
        }
        result.bus = calc_.BusTexts()[i];
        return result;
    }

    // The header crosses as a string and a refusal as an object with an "error", so the page tells
    // them apart by type. limitsCHeader answers in the same way for the tool's list.
    val cHeader(int index) const {
        if (const auto error = NoChoice(index)) {
            return Error(*error);
        }
        return Text(calc_.CHeader(static_cast<std::size_t>(index)));
    }

    std::string link() const { return calc_.Link(); }

    // The expert-limits tool: opened with the fields' ranges ({vco: [MIN,
    // MAX], ref: ..., bus: ...}, a side "" for the family's), its list made
    // for the oscillator chosen. Fields that do not read close it.
    LimitsRecord setLimits(const val& fields) {
        k7::ExpertLimits ranges;
        // The ranges are gathered in a local value, and the tool gets them only after all three
        // kinds have been read. A mistake in the last range therefore does not leave the first two
        // applied.
        for (std::size_t k = 0; k < std::size(k7::kLimitKinds); ++k) {
            const auto kind = k7::kLimitKinds[k];
            const val sides = fields[std::string(k7::LimitKey(kind))];
            const auto min = sides[0].as<std::string>();
            const auto max = sides[1].as<std::string>();
            const auto read = k7::ReadLimitSides(min, max, k7::kLimitSubjects[k], kSep);
            if (!read.Range) {
                // Closed before the record is made, so that the record already says the tool is
                // not open. For a closed tool limits() sets no error of its own, and the one for
                // the field at fault is filled in after it.
                calc_.Limits().Close();
                auto record = limits();
                record.error = Text(read.Error + ".");
                record.bad = Text(k7::LimitKey(kind));
                // Finds the side at fault by reading MIN again with MAX left empty. If that works,
                // the trouble came in with MAX: "32" and "abc" give "max". If neither side reads,
                // "min" is named.
                const bool minReads =
                    k7::ReadLimitSides(min, "", k7::kLimitSubjects[k], kSep).Range.has_value();
                record.side = Text(minReads ? "max" : "min");
                return record;
            }
            k7::RangeOf(ranges, kind) = *read.Range;
        }
        // Reached only when all the ranges have been read. The record returned next comes from
        // limits(), so it can still carry an error if the ranges do not suit the family.
        calc_.Limits().SetLimits(ranges);
        return limits();
    }

    void closeLimits() { calc_.Limits().Close(); }

    // Reads the tool as it stands and changes nothing, so the page can call it again after a
    // change of family or oscillator to refresh what it shows.
    LimitsRecord limits() const {
        const auto& tool = calc_.Limits();
        LimitsRecord record;
        record.open = tool.IsOpen();
        // The line names the limits of a list shown, none for a closed tool.
        record.line = tool.IsOpen() ? tool.Line() : "";
        // Checked against the family of now, which can turn ranges that held
        // for the last one backwards.
        if (const auto check = tool.Check(); tool.IsOpen() && check.Bad) {
            record.error = Text(check.Error + ".");
            record.bad = Text(k7::LimitKey(*check.Bad));
        }
        for (const auto kind : k7::kLimitKinds) {
            // The same key is used in both objects, so the page can pair what was typed for a
            // range with the family's own bounds, to show where a side is left empty.
            const auto key = std::string(k7::LimitKey(kind));
            const auto& given = k7::RangeOf(tool.Limits(), kind);
            const auto own = k7::FamilyBoundTexts(calc_.Family(), kind, kSep);
            record.fields.set(key,
                              Sides(k7::LimitSideText(given.Min), k7::LimitSideText(given.Max)));
            record.placeholders.set(key, Sides(own.Min, own.Max));
        }
        record.buses = Array(tool.Texts());
        // One text for each entry of the tool's list, in its order, so position i here belongs to
        // position i of `buses`. An entry that breaks nothing gives an empty text and still takes
        // its place; leaving it out would shift the ones after it.
        std::vector<std::string> breaches(tool.Breaches().size());
        std::transform(tool.Breaches().begin(), tool.Breaches().end(), breaches.begin(),
                       [](std::uint8_t b) { return k7::BreachText(b); });
        record.breaches = Array(breaches);
        if (const auto bus = tool.ChosenBus()) {
            record.chosen = Number(static_cast<double>(*bus));
        }
        return record;
    }

    RegistersRecord chooseLimitsBus(int index) {
        if (const auto error = NoLimitsChoice(index)) {
            RegistersRecord record;
            record.error = Text(*error);
            return record;
        }
        auto& tool = calc_.Limits();
        const auto i = static_cast<std::size_t>(index);
        const auto r = tool.ChooseBus(i);
        // Family and oscillator are asked of the tool, whose list was made for them. The
        // oscillator is dereferenced untested: the position has passed NoLimitsChoice, so the list
        // has entries, and it takes an oscillator to make them.
        return Registers(tool.Family(), *tool.Oscillator(), tool.Choices()[i], r, tool.Texts()[i]);
    }

    val limitsCHeader(int index) const {
        if (const auto error = NoLimitsChoice(index)) {
            return Error(*error);
        }
        return Text(calc_.Limits().CHeader(static_cast<std::size_t>(index)));
    }

    // The tool's choice and ranges when it has one, else link().
    std::string limitsLink() const { return calc_.LimitsLink(); }

    LinkRecord applyLink(const std::string& text) {
        // Applied first; the family, list kind and oscillator texts below are then read back from
        // the calculator, so the record shows the state the link led to and not what its text
        // asked for.
        const auto outcome = calc_.ApplyLink(text);
        LinkRecord record;
        // A problem does not end the method. The rest of the record is still filled, so the page
        // can redraw itself from it along with the message.
        if (outcome.Problem) {
            record.problem = Text(*outcome.Problem);
        }
        if (outcome.Notice) {
            record.notice = Text(*outcome.Notice);
        }
        record.family = family();
        record.integerOnly = calc_.State().IntegerOnly;
        record.oscillators = oscillators();
        if (outcome.Oscillator) {
            record.oscillator = Number(static_cast<double>(*outcome.Oscillator));
            // Chosen reads the bus list of the oscillator the calculator holds now, so it has to
            // follow ApplyLink. The record is wrapped in a val because the field must also be able
            // to be null.
            record.choice = val(Chosen(outcome.OscillatorNotices));
        }
        if (outcome.Bus) {
            record.bus = Number(static_cast<double>(*outcome.Bus));
        }
        if (outcome.LimitsBus) {
            record.limitsBus = Number(static_cast<double>(*outcome.LimitsBus));
        }
        return record;
    }

    // The add dialog's field against the stored values.
    AddRecord checkAdd(const std::string& text) const {
        const auto check = calc_.CheckAdd(text);
        AddRecord record;
        record.message = check.Message;
        // The answer unless the table below knows the outcome; text that is no usable value ends
        // up here.
        record.outcome = "invalid";
        for (const auto& [o, name] : kOutcomeNames) {
            if (check.Outcome == o) {
                record.outcome = std::string(name);
            }
        }
        if (check.Outcome == k7::AddOutcome::Added) {
            // Bytes are given for an accepted value alone. Nothing is stored by this call: the
            // page appends them to what it keeps and passes the whole to setStored for the
            // calculator to know the new value.
            record.bytes = ByteArray(k7::EncodeOscillatorItem(check.Value));
        }
        return record;
    }

    // A file of `fileLength` bytes whose last bytes are `tail`, reaching back
    // at least to loadTailStart(fileLength).
    ImportRecord checkImport(const val& tail, double fileLength) const {
        ImportRecord record;
        const auto length = static_cast<std::uint64_t>(fileLength);
        const auto data = Bytes(tail);
        const auto items = k7::LoadedItemsOf(length);
        if (data.size() > length || length - data.size() > items.ByteOffset()) {
            record.refusal = Text("the bytes given do not reach back to the values a load keeps");
            return record;
        }
        // Offsets in the file become offsets in the tail. The test above has made sure that the
        // difference is not negative and that the tail reaches back far enough.
        const auto skip = static_cast<std::size_t>(items.ByteOffset() - (length - data.size()));
        const auto check = calc_.CheckImport(
            length, std::span(data).subspan(skip, static_cast<std::size_t>(items.ByteCount())));
        if (check.Refusal) {
            record.refusal = Text(*check.Refusal);
        }
        // Filled on a refusal by the core as well, so the page can say how many values the file
        // holds. They stay zero only when the tail was too short to look at.
        record.values = static_cast<double>(check.Values);
        record.offered = static_cast<double>(check.Offered);
        if (!check.Refusal) {
            // LoadRule puts the values in table order. It makes the same reach test on the same
            // tail and length, which has been passed here, so its answer has "kept" and not an
            // error.
            record.kept = LoadRule(tail, fileLength)["kept"];
        }
        return record;
    }

private:
    OscillatorRecord Chosen(const std::vector<std::string_view>& found) const {
        OscillatorRecord record;
        for (std::size_t i = 0; i < found.size(); ++i) {
            record.notices.set(i, Text(found[i]));
        }
        const auto& choices = calc_.BusChoices();
        // The clocks are widened from float to double, which loses nothing, and keep the order of
        // the choices: entry i of `fbus` belongs to entry i of `buses`.
        std::vector<double> clocks(choices.size());
        std::transform(choices.begin(), choices.end(), clocks.begin(),
                       [](const k7::PllSolution& c) { return static_cast<double>(c.Fbus); });
        record.buses = Array(calc_.BusTexts());
        // A copy that JavaScript owns, in one piece.
        record.fbus =
            val(emscripten::typed_memory_view(clocks.size(), clocks.data())).call<val>("slice");
        return record;
    }

    // Gives the reason why a position cannot be used, or nothing when it can. The methods that
    // take a position in the window's list call it first, because they index the list directly
    // afterwards.
    std::optional<std::string> NoChoice(int index) const {
        if (!calc_.HasOscillator()) {
            return "no oscillator chosen";
        }
        const auto count = calc_.BusChoices().size();
        // The sign is tested before the cast to an unsigned type. With five choices, position 5
        // gives "no bus choice 5: the bus list has positions 0 to 4". An empty list has its own
        // wording, since count - 1 would wrap round there.
        if (index < 0 || static_cast<std::size_t>(index) >= count) {
            return count == 0
                       ? std::string("this oscillator has no bus choices")
                       : "no bus choice " + std::to_string(index) +
                             ": the bus list has positions 0 to " + std::to_string(count - 1);
        }
        return std::nullopt;
    }

    // The counterpart of NoChoice for the expert-limits tool's list. It does not ask for an
    // oscillator separately, as an empty list already turns down each position.
    std::optional<std::string> NoLimitsChoice(int index) const {
        const auto count = calc_.Limits().Choices().size();
        if (index < 0 || static_cast<std::size_t>(index) >= count) {
            return count == 0 ? std::string("the expert limits give no bus choices")
                              : "no bus choice " + std::to_string(index) +
                                    ": the list has positions 0 to " + std::to_string(count - 1);
        }
        return std::nullopt;
    }

    k7::Calculator calc_{kSep};
};

} // namespace

// The baud tool's fields as the core fills them.
val BaudDefaults() {
    std::string rates;
    for (const auto rate : k7::kDefaultBaudRates) {
        // Joins the rates with commas and none at the end: 9600 and 19200 give "9600,19200".
        rates += (rates.empty() ? "" : ",") + std::to_string(rate);
    }
    val fields = val::object();
    fields.set("rates", rates);
    // Crosses as text, like the rates, because the page puts these into input fields and baud
    // takes all three back as texts.
    fields.set("oversampling", std::to_string(k7::kDefaultOversampling));
    fields.set("divisorMax", std::to_string(k7::kDefaultDivisorMax));
    return fields;
}

// Runs when the module starts. The quoted names are what the page's scripts use, so renaming one
// here changes the interface even if the C++ member keeps its name. A record type must be listed
// here before it can be returned or stored in a val, and a member left out of its list does not
// reach the page.
EMSCRIPTEN_BINDINGS(k7pll) {
    using emscripten::value_object;
    value_object<OscillatorRecord>("OscillatorRecord")
        .field("error", &OscillatorRecord::error)
        .field("notices", &OscillatorRecord::notices)
        .field("buses", &OscillatorRecord::buses)
        .field("fbus", &OscillatorRecord::fbus);
    value_object<RegistersRecord>("RegistersRecord")
        .field("error", &RegistersRecord::error)
        .field("bus", &RegistersRecord::bus)
        .field("fbus", &RegistersRecord::fbus)
        .field("synr", &RegistersRecord::synr)
        .field("refdv", &RegistersRecord::refdv)
        .field("postdiv", &RegistersRecord::postdiv)
        .field("syn", &RegistersRecord::syn)
        .field("ref", &RegistersRecord::ref)
        .field("post", &RegistersRecord::post)
        .field("fvco", &RegistersRecord::fvco)
        .field("fref", &RegistersRecord::fref)
        .field("lock", &RegistersRecord::lock)
        .field("fdiv", &RegistersRecord::fdiv)
        .field("colour", &RegistersRecord::colour)
        .field("notice", &RegistersRecord::notice)
        .field("breaches", &RegistersRecord::breaches);
    value_object<LimitsRecord>("LimitsRecord")
        .field("error", &LimitsRecord::error)
        .field("bad", &LimitsRecord::bad)
        .field("side", &LimitsRecord::side)
        .field("open", &LimitsRecord::open)
        .field("line", &LimitsRecord::line)
        .field("fields", &LimitsRecord::fields)
        .field("placeholders", &LimitsRecord::placeholders)
        .field("buses", &LimitsRecord::buses)
        .field("breaches", &LimitsRecord::breaches)
        .field("chosen", &LimitsRecord::chosen);
    value_object<BusRecord>("BusRecord")
        .field("kind", &BusRecord::kind)
        .field("index", &BusRecord::index)
        .field("positions", &BusRecord::positions)
        .field("described", &BusRecord::described);
    value_object<LinkRecord>("LinkRecord")
        .field("problem", &LinkRecord::problem)
        .field("notice", &LinkRecord::notice)
        .field("family", &LinkRecord::family)
        .field("integerOnly", &LinkRecord::integerOnly)
        .field("oscillators", &LinkRecord::oscillators)
        .field("oscillator", &LinkRecord::oscillator)
        .field("choice", &LinkRecord::choice)
        .field("bus", &LinkRecord::bus)
        .field("limitsBus", &LinkRecord::limitsBus);
    value_object<AddRecord>("AddRecord")
        .field("outcome", &AddRecord::outcome)
        .field("message", &AddRecord::message)
        .field("bytes", &AddRecord::bytes);
    value_object<ImportRecord>("ImportRecord")
        .field("refusal", &ImportRecord::refusal)
        .field("values", &ImportRecord::values)
        .field("offered", &ImportRecord::offered)
        .field("kept", &ImportRecord::kept);
    value_object<AlternativeRecord>("AlternativeRecord")
        .field("synr", &AlternativeRecord::synr)
        .field("refdv", &AlternativeRecord::refdv)
        .field("postdiv", &AlternativeRecord::postdiv)
        .field("syn", &AlternativeRecord::syn)
        .field("ref", &AlternativeRecord::ref)
        .field("post", &AlternativeRecord::post)
        .field("fvco", &AlternativeRecord::fvco)
        .field("fref", &AlternativeRecord::fref)
        .field("lock", &AlternativeRecord::lock)
        .field("vco", &AlternativeRecord::vco)
        .field("refClock", &AlternativeRecord::refClock)
        .field("vcoRange", &AlternativeRecord::vcoRange)
        .field("refRange", &AlternativeRecord::refRange)
        .field("vcoMargin", &AlternativeRecord::vcoMargin)
        .field("refMargin", &AlternativeRecord::refMargin)
        .field("vcoMarginText", &AlternativeRecord::vcoMarginText)
        .field("refMarginText", &AlternativeRecord::refMarginText)
        .field("mark", &AlternativeRecord::mark)
        .field("kept", &AlternativeRecord::kept)
        .field("best", &AlternativeRecord::best)
        .field("position", &AlternativeRecord::position);
    value_object<TickRecord>("TickRecord")
        .field("share", &TickRecord::share)
        .field("label", &TickRecord::label);
    value_object<BarRecord>("BarRecord")
        .field("title", &BarRecord::title)
        .field("noLimit", &BarRecord::noLimit)
        .field("loText", &BarRecord::loText)
        .field("hiText", &BarRecord::hiText)
        .field("ticks", &BarRecord::ticks)
        .field("marks", &BarRecord::marks);
    // AlternativesRecord holds this one as a member of its own type and not as a val, so it needs
    // a registration as much as the records that are returned directly.
    value_object<PictureRecord>("PictureRecord")
        .field("bars", &PictureRecord::bars)
        .field("kept", &PictureRecord::kept)
        .field("setting", &PictureRecord::setting)
        .field("keptText", &PictureRecord::keptText)
        .field("selected", &PictureRecord::selected);
    value_object<BaudRowRecord>("BaudRowRecord")
        .field("rate", &BaudRowRecord::rate)
        .field("divisor", &BaudRowRecord::divisor)
        .field("actual", &BaudRowRecord::actual)
        .field("error", &BaudRowRecord::error);
    value_object<BaudRecord>("BaudRecord")
        .field("error", &BaudRecord::error)
        .field("bus", &BaudRecord::bus)
        .field("rows", &BaudRecord::rows);
    value_object<AlternativesRecord>("AlternativesRecord")
        .field("error", &AlternativesRecord::error)
        .field("bus", &AlternativesRecord::bus)
        .field("rows", &AlternativesRecord::rows)
        .field("picture", &AlternativesRecord::picture);

    // Unlike the value objects, which are copied, the page gets a handle to an object that lives
    // in the module's memory. JavaScript's garbage collection does not reliably free it, so the
    // page has to call delete() on it when done.
    emscripten::class_<PageCalculator>("Calculator")
        .constructor<>()
        .function("setFamily", &PageCalculator::setFamily)
        .function("setIntegerOnly", &PageCalculator::setIntegerOnly)
        .function("setStored", &PageCalculator::setStored)
        .function("family", &PageCalculator::family)
        .function("oscillators", &PageCalculator::oscillators)
        .function("selectOscillator", &PageCalculator::selectOscillator)
        .function("findBus", &PageCalculator::findBus)
        .function("registers", &PageCalculator::registers)
        .function("alternatives", &PageCalculator::alternatives)
        .function("baud", &PageCalculator::baud)
        .function("cHeader", &PageCalculator::cHeader)
        .function("link", &PageCalculator::link)
        .function("applyLink", &PageCalculator::applyLink)
        .function("setLimits", &PageCalculator::setLimits)
        .function("closeLimits", &PageCalculator::closeLimits)
        .function("limits", &PageCalculator::limits)
        .function("chooseLimitsBus", &PageCalculator::chooseLimitsBus)
        .function("limitsCHeader", &PageCalculator::limitsCHeader)
        .function("limitsLink", &PageCalculator::limitsLink)
        .function("checkAdd", &PageCalculator::checkAdd)
        .function("checkImport", &PageCalculator::checkImport);

    // These need no Calculator. Whatever they depend on, such as the family or the stored values,
    // comes in as an argument, and they leave no state behind for a later call.
    emscripten::function("version", &Version);
    emscripten::function("oscillators", &Oscillators);
    emscripten::function("target", &Target);
    emscripten::function("decode", &Decode);
    emscripten::function("baudDefaults", &BaudDefaults);
    emscripten::function("decodeHeader", &DecodeHeader);
    emscripten::function("searchCount", &SearchCount);
    emscripten::function("loadTailStart", &LoadTailStart);
    emscripten::function("loadRule", &LoadRule);
    emscripten::function("encode", &Encode);
    emscripten::function("canonicalDecimal", &CanonicalDecimal);
    emscripten::function("foreignReason", &ForeignReason);
    emscripten::function("echo", &Echo);
}
