// SPDX-License-Identifier: MIT
#include "screens.h"

#include "marshal.h"

#include "k7/core/about_screen.h"
#include "k7/core/copy_screen.h"
#include "k7/core/custom_oscillators.h"
#include "k7/core/main_screen.h"
#include "k7/core/store_screen.h"
#include "k7/version.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace k7::web {
namespace {

// Turns the core's screen models into flat records that JavaScript can read. Values from the page
// are first converted to the core's types, then a Make function builds the model from the
// calculator, and its fields are copied into the record. The calculator is only read here, so a
// record shows its state at the time of the call and does not follow later changes. A null or
// undefined refusal from the page means that the browser refused nothing. The binding block at the
// end gives the records' fields their JavaScript names.
std::optional<std::string> Refusal(const val& unavailable) {
    if (unavailable.isNull() || unavailable.isUndefined()) {
        return std::nullopt;
    }
    return unavailable.as<std::string>();
}

// The bytes a check of `length` bytes needs: from where the values a load
// keeps begin.
std::vector<unsigned char> TailOf(const val& bytes, std::uint64_t length) {
    // The offset is made a double because subarray expects an ordinary number, and a 64-bit
    // integer would cross as a BigInt.
    const auto start = static_cast<double>(LoadedItemsOf(length).ByteOffset());
    // A subarray is a view on the same buffer, so only the tail is copied into C++: if the kept
    // values of a 480-byte array begin at byte 80, 400 bytes are copied.
    return Bytes(bytes.call<val>("subarray", start));
}

} // namespace

namespace {

// Both the filled and the blank form pass through here, so they carry the same fields. A new field
// needs a line here as well as in the struct and in the bindings.
MainScreenRecord RecordOf(const MainScreen& s) {
    MainScreenRecord r;
    r.syn = s.Synr;
    r.ref = s.Refdv;
    r.post = s.Postdiv;
    r.vco = s.Vco;
    r.refclk = s.Refclk;
    r.lock = s.LockTime;
    r.fdiv = s.Fdiv;
    r.fdivRed = s.FdivRed;
    r.fdivWords = s.FdivWords;
    r.notice = s.Notice;
    r.noticeBeforeFdiv = s.NoticeBeforeFdiv;
    r.noticeLocksLists = s.NoticeLocksLists;
    r.alternatives = s.AlternativesEnabled;
    r.copyRegisters = s.CopyRegistersEnabled;
    r.baud = s.BaudEnabled;
    return r;
}

} // namespace

MainScreenRecord MainScreenOf(const Calculator& calc) {
    return RecordOf(MakeMainScreen(calc));
}

MainScreenRecord BlankMainScreen() {
    // A default-constructed model needs no calculator, so the defaults of the core's MainScreen
    // decide what the blank form shows.
    return RecordOf(MainScreen{});
}

AboutRecord About() {
    const auto s = MakeAboutScreen(kVersion);
    // The values are matched to the struct's members by position. All are strings, so a changed
    // order would still compile and put texts in the wrong places.
    return {s.Caption, s.Title, s.Text};
}

CopyRecord CopyScreenOf(const Calculator& calc, const std::string& link) {
    const auto s = MakeCopyScreen(calc, link);
    // Matched by position too: the order must stay that of CopyRecord's members.
    return {s.RegistersCopied, s.RegistersInBox, s.LinkCopied, s.LinkNotCopied, s.BoxHint};
}

StoreRecord StoreScreenOf(const Calculator& calc, const val& value, const val& unavailable) {
    StoredRecord stored;
    stored.Unavailable = Refusal(unavailable);
    // Declared outside the branch so that the bytes still exist when MakeStoreScreen reads the
    // stored record below.
    std::vector<unsigned char> tail;
    StoreRecord r;
    // A refusal comes first: the value is then not looked at. A null or undefined value means that
    // nothing is stored yet, which leaves both Length and NotBytes as they were set up.
    if (!stored.Unavailable && !value.isNull() && !value.isUndefined()) {
        // Only a Uint8Array counts as bytes; a plain array or a bare ArrayBuffer takes the other
        // branch and is reported as not being bytes.
        if (value.instanceof (val::global("Uint8Array"))) {
            stored.Length = static_cast<std::uint64_t>(value["length"].as<double>());
            tail = TailOf(value, stored.Length);
            stored.Tail = tail;
            // The check gets the length of the whole value but only its tail, as the length tells
            // where in the file those bytes lie.
            r.kept = ByteArray(calc.CheckImport(stored.Length, tail).Kept);
        } else {
            stored.NotBytes = true;
        }
    }
    // Still null after a refusal, with nothing stored, or with a value that is not bytes. An empty
    // byte array takes its place, so an add has something to append to in these cases as well.
    if (r.kept.isNull()) {
        r.kept = ByteArray({});
    }
    const auto s = MakeStoreScreen(calc, stored);
    r.foreign = s.Foreign;
    r.count = s.Count;
    r.addHint = s.AddHint;
    r.addRefused = s.AddRefused;
    r.addNotStored = s.AddNotStored;
    r.nothingToExport = s.NothingToExport;
    return r;
}

ImportScreenRecord ImportScreenOf(const Calculator& calc, const std::string& name, const val& tail,
                                  double fileLength, double storedNow, const val& unavailable) {
    const auto bytes = Bytes(tail);
    ImportFile file;
    file.Name = name;
    // The length of the whole file, not of the tail. Both casts from double drop a fraction and
    // need a value that is not negative and fits the target type.
    file.Length = static_cast<std::uint64_t>(fileLength);
    file.Tail = bytes;
    file.StoredNow = static_cast<std::size_t>(storedNow);
    file.Unavailable = Refusal(unavailable);
    const auto s = MakeImportScreen(calc, file);
    ImportScreenRecord r;
    r.accepted = s.Accepted;
    // On a refusal kept stays null, so the page gets no bytes to store, while the texts below are
    // filled either way.
    if (s.Accepted) {
        r.kept = ByteArray(s.Kept);
    }
    r.refusal = s.Refusal;
    r.question = s.Question;
    r.replace = s.Replace;
    r.notStored = s.NotStored;
    r.done = s.Done;
    return r;
}

ChoiceRecord ChoiceOf(const Calculator& calc) {
    ChoiceRecord r;
    r.family = std::string(FamilyName(calc.Family()));
    r.integerOnly = calc.State().IntegerOnly;
    if (calc.HasOscillator()) {
        r.oscillator = Text(calc.OscillatorText());
    }
    // This tests whether a position is present, not its value, so position 0 counts as chosen.
    // Without one, bus and busText both stay null.
    if (const auto bus = calc.ChosenBus()) {
        r.bus = Number(static_cast<double>(*bus));
        // The chosen position must index the same list that BusTexts returns; at checks the bound.
        r.busText = Text(calc.BusTexts().at(*bus));
    }
    // Filled whether or not a bus clock is chosen.
    r.busCount = static_cast<double>(calc.BusTexts().size());
    return r;
}

} // namespace k7::web

// Each struct needs its registration here before a bound function can return it by value. The
// strings are the property names scripts read, and they need not follow the C++ names.
EMSCRIPTEN_BINDINGS(k7pll_screens) {
    using namespace k7::web;
    using emscripten::value_object;
    value_object<MainScreenRecord>("MainScreenRecord")
        .field("syn", &MainScreenRecord::syn)
        .field("ref", &MainScreenRecord::ref)
        .field("post", &MainScreenRecord::post)
        .field("vco", &MainScreenRecord::vco)
        .field("refclk", &MainScreenRecord::refclk)
        .field("lock", &MainScreenRecord::lock)
        .field("fdiv", &MainScreenRecord::fdiv)
        .field("fdivRed", &MainScreenRecord::fdivRed)
        .field("fdivWords", &MainScreenRecord::fdivWords)
        .field("notice", &MainScreenRecord::notice)
        .field("noticeBeforeFdiv", &MainScreenRecord::noticeBeforeFdiv)
        .field("noticeLocksLists", &MainScreenRecord::noticeLocksLists)
        .field("alternatives", &MainScreenRecord::alternatives)
        .field("copyRegisters", &MainScreenRecord::copyRegisters)
        .field("baud", &MainScreenRecord::baud);
    value_object<AboutRecord>("AboutRecord")
        .field("caption", &AboutRecord::caption)
        .field("title", &AboutRecord::title)
        .field("text", &AboutRecord::text);
    value_object<CopyRecord>("CopyRecord")
        .field("registersCopied", &CopyRecord::registersCopied)
        .field("registersInBox", &CopyRecord::registersInBox)
        .field("linkCopied", &CopyRecord::linkCopied)
        .field("linkNotCopied", &CopyRecord::linkNotCopied)
        .field("boxHint", &CopyRecord::boxHint);
    value_object<StoreRecord>("StoreRecord")
        .field("foreign", &StoreRecord::foreign)
        .field("count", &StoreRecord::count)
        .field("addHint", &StoreRecord::addHint)
        .field("addRefused", &StoreRecord::addRefused)
        .field("addNotStored", &StoreRecord::addNotStored)
        .field("nothingToExport", &StoreRecord::nothingToExport)
        .field("kept", &StoreRecord::kept);
    // A type of its own beside ImportRecord: this one carries the finished texts of the import
    // screen, not the counts.
    value_object<ImportScreenRecord>("ImportScreenRecord")
        .field("accepted", &ImportScreenRecord::accepted)
        .field("kept", &ImportScreenRecord::kept)
        .field("refusal", &ImportScreenRecord::refusal)
        .field("question", &ImportScreenRecord::question)
        .field("replace", &ImportScreenRecord::replace)
        .field("notStored", &ImportScreenRecord::notStored)
        .field("done", &ImportScreenRecord::done);
    value_object<ChoiceRecord>("ChoiceRecord")
        .field("family", &ChoiceRecord::family)
        .field("integerOnly", &ChoiceRecord::integerOnly)
        .field("oscillator", &ChoiceRecord::oscillator)
        .field("bus", &ChoiceRecord::bus)
        .field("busText", &ChoiceRecord::busText)
        .field("busCount", &ChoiceRecord::busCount);
}
