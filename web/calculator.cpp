// SPDX-License-Identifier: MIT
// The calculator the page drives: a k7::Calculator behind the calls that the
// page's scripts make, every text the core's own.

#include "bind_can.h"
#include "marshal.h"
#include "records.h"
#include "screens.h"
#include "tools.h"

#include "k7/core/alternatives.h"
#include "k7/core/baud_screen.h"
#include "k7/core/breaches.h"
#include "k7/core/calculator.h"
#include "k7/core/choice.h"
#include "k7/core/custom_oscillators.h"
#include "k7/core/decimal.h"
#include "k7/core/family.h"
#include "k7/core/limit_reading.h"
#include "k7/core/limit_texts.h"
#include "k7/core/limits.h"
#include "k7/core/limits_screen.h"
#include "k7/core/limits_tool.h"
#include "k7/core/quote.h"
#include "k7/core/registers.h"
#include "k7/core/search.h"
#include "k7/core/store_screen.h"
#include "k7/version.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using emscripten::val;
using namespace k7::web;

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
    record.breaches = k7::BreachFieldText(k7::SettingBreaches(family, osc, setting));
    return record;
}

val Sides(const std::string& min, const std::string& max) {
    val pair = val::array();
    pair.set(0, min);
    pair.set(1, max);
    return pair;
}

val Positions(const std::vector<std::size_t>& positions) {
    return ArrayOf(positions, [](std::size_t k) { return Number(static_cast<double>(k)); });
}

class PageCalculator {
public:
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
            record.error = Text(*outcome.Error);
            return record;
        }
        return Chosen(outcome.Notices);
    }

    BusRecord findBus(const std::string& text) const {
        const auto found = calc_.FindBus(text);
        BusRecord record;
        record.kind = std::string(k7::BusLookupKindName(found.What));
        if (found.What == k7::BusLookup::Kind::Found ||
            found.What == k7::BusLookup::Kind::Ambiguous) {
            record.index = Number(static_cast<double>(found.Index));
        }
        record.positions = Positions(found.Positions);
        record.described =
            k7::DescribeBusChoices(calc_.BusChoices(), calc_.BusTexts(), found.Positions);
        return record;
    }

    RegistersRecord registers(int index) {
        RegistersRecord record;
        if (const auto error = NoChoice(index)) {
            record.error = Text(*error);
            return record;
        }
        const auto i = static_cast<std::size_t>(index);
        const auto r = calc_.ChooseBus(i);
        return Registers(calc_.Family(), calc_.State().OscFreq, calc_.BusChoices()[i], r,
                         calc_.BusTexts()[i]);
    }

    // The tool for the bus clock chosen last, in an order named as k7pll
    // alternatives --prefer names it ("window" for the list's own).
    val alternatives(const std::string& preferName) const {
        const auto order = k7::PreferOrderFromName(preferName);
        if (!order) {
            return Error("unknown order '" + preferName +
                         "' (use window, low-vco, high-vco or high-ref)");
        }
        return AlternativesRecord(k7::MakeAlternativesScreen(calc_, {*order}));
    }

    // The CAN bit-timing tool at the bus clock chosen last (see CanRecord).
    val can(const val& fields) const { return k7::web::CanRecord(calc_, fields); }

    // The baud tool at the bus clock chosen last, for its fields as typed.
    val baud(const std::string& rates, const std::string& oversampling,
             const std::string& divisorMax) const {
        return BaudRecord(k7::MakeBaudScreen(calc_, {rates, oversampling, divisorMax}));
    }

    val cHeader(int index) const {
        if (const auto error = NoChoice(index)) {
            return Error(*error);
        }
        return Text(calc_.CHeader(static_cast<std::size_t>(index)));
    }

    std::string link() const { return calc_.Link(); }

    // The main form as the core's model has it after the last choice.
    MainScreenRecord mainScreen() const { return MainScreenOf(calc_); }
    ChoiceRecord choice() const { return ChoiceOf(calc_); }
    // What the copies say, `link` the page's address.
    CopyRecord copyScreen(const std::string& link) const { return CopyScreenOf(calc_, link); }
    StoreRecord storeScreen(const val& value, const val& unavailable) const {
        return StoreScreenOf(calc_, value, unavailable);
    }
    ImportScreenRecord importScreen(const std::string& name, const val& tail, double fileLength,
                                    double storedNow, const val& unavailable) const {
        return ImportScreenOf(calc_, name, tail, fileLength, storedNow, unavailable);
    }

    // The expert-limits tool: opened with the fields' ranges ({vco: [MIN,
    // MAX], ref: ..., bus: ...}, a side "" for the family's), its list made
    // for the oscillator chosen. Fields that do not read close it.
    LimitsRecord setLimits(const val& fields) {
        const auto typed = LimitsFields(fields);
        k7::ApplyLimitsFields(calc_, typed);
        return Limits(typed);
    }

    void closeLimits() { calc_.Limits().Close(); }

    // The tool as it stands, for the fields as typed.
    LimitsRecord limits(const val& fields) const { return Limits(LimitsFields(fields)); }

    RegistersRecord chooseLimitsBus(int index) {
        if (const auto error = NoLimitsChoice(index)) {
            RegistersRecord record;
            record.error = Text(*error);
            return record;
        }
        auto& tool = calc_.Limits();
        const auto i = static_cast<std::size_t>(index);
        const auto r = tool.ChooseBus(i);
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
        const auto outcome = calc_.ApplyLink(text);
        LinkRecord record;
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
            record.choice = val(Chosen(outcome.OscillatorNotices));
        }
        if (outcome.Bus) {
            record.bus = Number(static_cast<double>(*outcome.Bus));
        }
        record.limitsOpen = outcome.LimitsOpen;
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
        record.outcome =
            check.Outcome ? std::string(k7::AddOutcomeName(*check.Outcome)) : "invalid";
        if (check.Outcome == k7::AddOutcome::Added) {
            record.bytes = ByteArray(k7::EncodeOscillatorItem(check.Value));
        }
        return record;
    }

    // A file of `fileLength` bytes whose last bytes are `tail`, reaching back
    // at least to loadTailStart(fileLength): whether it may replace the
    // stored values, and what a store keeps of it.
    ImportRecord checkImport(const val& tail, double fileLength) const {
        ImportRecord record;
        const auto data = Bytes(tail);
        const auto check = calc_.CheckImport(static_cast<std::uint64_t>(fileLength), data);
        if (check.Refusal) {
            record.refusal = Text(*check.Refusal);
        }
        record.values = static_cast<double>(check.Values);
        record.offered = static_cast<double>(check.Offered);
        record.kept = ByteArray(check.Kept);
        return record;
    }

    // The find tool over the family and the user's values held here, from
    // the lists chosen ({standard, custom, integer}).
    val find(const std::string& busText, const val& lists, const std::string& toleranceText) const {
        k7::FindFields fields;
        fields.Bus = busText;
        fields.Tolerance = toleranceText;
        fields.Lists.Standard = lists["standard"].as<bool>();
        fields.Lists.Custom = lists["custom"].as<bool>();
        fields.Lists.Integer = lists["integer"].as<bool>();
        return FindRecord(k7::MakeFindScreen(calc_, fields));
    }
    val findLabels() const { return FindRecord(k7::MakeFindScreen(calc_)); }

    // The clock budget over the family and the user's values held here, for
    // its fields as typed; and its labels before a search.
    val budget(const val& fields) const {
        return BudgetRecord(k7::MakeBudgetScreen(calc_, BudgetFieldsOf(fields)));
    }
    val budgetLabels() const { return BudgetRecord(k7::MakeBudgetScreen(calc_)); }
    // The fields as the link's query carries them ("bus=20:25;flash"), and
    // back: null for a text that gives none.
    std::string budgetLink(const val& fields) const {
        return k7::BudgetLinkText(BudgetFieldsOf(fields), kSep);
    }
    val readBudgetLink(const std::string& text) const {
        const auto fields = k7::ReadBudgetLinkText(text, kSep);
        return fields ? BudgetFieldsRecord(*fields) : val::null();
    }

    // The decode tool for the family held here; a header names its own.
    val decode(const std::string& oscText, const std::string& synrText,
               const std::string& refdvText, const std::string& postdivText) const {
        return DecodeRecord(k7::MakeDecodeScreen(
            calc_, {calc_.Family(), oscText, synrText, refdvText, postdivText}));
    }
    val decodeLabels() const { return DecodeRecord(k7::MakeDecodeScreen(calc_)); }
    val decodeHeader(const std::string& text) const { return DecodeHeader(text); }

    // What needs no calculator, called on the class itself.
    static std::string version() { return std::string("k7pll ") + k7::kVersion; }
    static AboutRecord about() { return About(); }
    // The main form's screen with nothing chosen.
    static MainScreenRecord blankScreen() { return BlankMainScreen(); }
    // The add field's filter for typed text, and its whole text as read.
    static std::string addFieldText(const std::string& typed) {
        return k7::AddFieldText(typed, kSep);
    }
    static std::string addFieldValue(const std::string& text) {
        return k7::AddFieldValue(text, kSep);
    }

    // The baud tool's fields as the core fills them.
    static val baudDefaults() {
        const auto defaults = k7::DefaultBaudFields();
        val fields = val::object();
        fields.set("rates", defaults.Rates);
        fields.set("oversampling", defaults.Oversampling);
        fields.set("divisorMax", defaults.DivisorMax);
        return fields;
    }

    // "12.0000" and "12" both give "12"; null for text that is no plain
    // decimal.
    static val canonicalDecimal(const std::string& text) {
        const auto canonical = k7::CanonicalDecimal(text);
        return canonical ? Text(*canonical) : val::null();
    }

    // A text echoed in a message, cut and blanked as k7pll echoes the
    // arguments it names: a pasted 100 KB text must not fill the notice.
    static std::string echo(const std::string& text) { return k7::Blanked(k7::CutText(text)); }

    // Where the bytes that checkImport needs of a file begin: a huge file
    // costs no more to read than its last values.
    static double loadTailStart(double fileLength) {
        return static_cast<double>(
            k7::LoadedItemsOf(static_cast<std::uint64_t>(fileLength)).ByteOffset());
    }

private:
    static k7::LimitsFields LimitsFields(const val& fields) {
        k7::LimitsFields typed;
        for (std::size_t k = 0; k < std::size(k7::kLimitKinds); ++k) {
            const val sides = fields[std::string(k7::LimitKey(k7::kLimitKinds[k]))];
            typed.Min[k] = sides[0].as<std::string>();
            typed.Max[k] = sides[1].as<std::string>();
        }
        return typed;
    }

    LimitsRecord Limits(const k7::LimitsFields& typed) const {
        const auto screen = k7::MakeLimitsScreen(calc_, typed);
        const auto given = k7::LimitsFieldsOf(calc_);
        LimitsRecord record;
        record.open = calc_.Limits().IsOpen();
        if (!screen.Status.empty()) {
            record.error = Text(screen.Status);
        }
        if (screen.Bad) {
            record.bad = Text(k7::LimitKey(*screen.Bad));
        }
        using Side = k7::LimitsScreen::Side;
        if (screen.BadSide != Side::Both) {
            record.side = Text(screen.BadSide == Side::Min ? "min" : "max");
        }
        record.line = screen.Line;
        record.breachesHint = screen.BreachesHint;
        record.heading = screen.Heading;
        record.title = screen.Title;
        record.breaksLabel = screen.BreaksLabel;
        record.subjects = Strings(screen.Subjects);
        for (std::size_t k = 0; k < std::size(k7::kLimitKinds); ++k) {
            const auto key = std::string(k7::LimitKey(k7::kLimitKinds[k]));
            record.fields.set(key, Sides(given.Min[k], given.Max[k]));
            record.placeholders.set(key,
                                    Sides(screen.Placeholders[k].Min, screen.Placeholders[k].Max));
        }
        record.buses = Array(screen.Buses);
        record.breaches = Array(screen.Breaches);
        if (screen.Chosen) {
            record.chosen = Number(static_cast<double>(*screen.Chosen));
        }
        return record;
    }

    OscillatorRecord Chosen(const std::vector<std::string_view>& found) const {
        OscillatorRecord record;
        for (std::size_t i = 0; i < found.size(); ++i) {
            record.notices.set(i, Text(found[i]));
        }
        const auto& choices = calc_.BusChoices();
        std::vector<double> clocks(choices.size());
        std::transform(choices.begin(), choices.end(), clocks.begin(),
                       [](const k7::PllSolution& c) { return static_cast<double>(c.Fbus); });
        record.buses = Array(calc_.BusTexts());
        // A copy that JavaScript owns, in one piece.
        record.fbus =
            val(emscripten::typed_memory_view(clocks.size(), clocks.data())).call<val>("slice");
        return record;
    }

    std::optional<std::string> NoChoice(int index) const {
        if (!calc_.HasOscillator()) {
            return "no oscillator chosen";
        }
        const auto count = calc_.BusChoices().size();
        if (index < 0 || static_cast<std::size_t>(index) >= count) {
            return count == 0
                       ? std::string("this oscillator has no bus choices")
                       : "no bus choice " + std::to_string(index) +
                             ": the bus list has positions 0 to " + std::to_string(count - 1);
        }
        return std::nullopt;
    }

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

EMSCRIPTEN_BINDINGS(k7pll_calculator) {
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
        .function("can", &PageCalculator::can)
        .function("cHeader", &PageCalculator::cHeader)
        .function("link", &PageCalculator::link)
        .function("mainScreen", &PageCalculator::mainScreen)
        .function("choice", &PageCalculator::choice)
        .function("copyScreen", &PageCalculator::copyScreen)
        .function("storeScreen", &PageCalculator::storeScreen)
        .function("importScreen", &PageCalculator::importScreen)
        .function("applyLink", &PageCalculator::applyLink)
        .function("setLimits", &PageCalculator::setLimits)
        .function("closeLimits", &PageCalculator::closeLimits)
        .function("limits", &PageCalculator::limits)
        .function("chooseLimitsBus", &PageCalculator::chooseLimitsBus)
        .function("limitsCHeader", &PageCalculator::limitsCHeader)
        .function("limitsLink", &PageCalculator::limitsLink)
        .function("checkAdd", &PageCalculator::checkAdd)
        .function("checkImport", &PageCalculator::checkImport)
        .function("find", &PageCalculator::find)
        .function("findLabels", &PageCalculator::findLabels)
        .function("budget", &PageCalculator::budget)
        .function("budgetLabels", &PageCalculator::budgetLabels)
        .function("budgetLink", &PageCalculator::budgetLink)
        .function("readBudgetLink", &PageCalculator::readBudgetLink)
        .function("decode", &PageCalculator::decode)
        .function("decodeLabels", &PageCalculator::decodeLabels)
        .function("decodeHeader", &PageCalculator::decodeHeader)
        .class_function("version", &PageCalculator::version)
        .class_function("about", &PageCalculator::about)
        .class_function("blankScreen", &PageCalculator::blankScreen)
        .class_function("addFieldText", &PageCalculator::addFieldText)
        .class_function("addFieldValue", &PageCalculator::addFieldValue)
        .class_function("baudDefaults", &PageCalculator::baudDefaults)
        .class_function("canonicalDecimal", &PageCalculator::canonicalDecimal)
        .class_function("echo", &PageCalculator::echo)
        .class_function("loadTailStart", &PageCalculator::loadTailStart);
}
