// SPDX-License-Identifier: MIT
#include "k7/core/budget_screen.h"

#include "k7/core/budget.h"
#include "k7/core/screen_text.h"

#include <algorithm>
#include <utility>

namespace k7 {
namespace {

// Turns the typed fields of a clock budget into a screen of texts, and the same fields into link
// text and back. The fuller MakeBudgetScreen starts from the fixed labels, has ReadFields turn the
// fields into needs, hands these to SolveBudget and lays out one row for each pair of oscillator
// and bus clock. A refused field or an empty candidate list ends it early with a Summary in place
// of rows. Headers and cells are built in separate loops over the same needs, so both must keep
// one order. BudgetLinkText and ReadBudgetLinkText must agree on keys and separators, and Items
// splits lists for the form and the links alike.
constexpr std::string_view kBaseHeaders[] = {"Oscillator MHz", "Bus #",    "Bus MHz",
                                             "SYNR",           "REFDV",    "POSTDIV",
                                             "FDIV",           "Margin %", "Tightest"};

// The items of a list field: apart by blanks or ';', since ',' may be the
// decimal separator.
std::vector<std::string> Items(std::string_view text) {
    std::vector<std::string> items;
    std::string item;
    for (const char c : text) {
        // A run of separators ends one item at most, so "9600;  19200 " gives two items and a
        // blank text gives none.
        if (c == ' ' || c == '\t' || c == ';') {
            if (!item.empty()) {
                items.push_back(std::move(item));
                // A moved-from string has no specified content, so it is cleared before it
                // collects the next item.
                item.clear();
            }
        } else {
            item += c;
        }
    }
    // The last item has no separator after it to push it.
    if (!item.empty()) {
        items.push_back(std::move(item));
    }
    return items;
}

// The figures' headers of a need, in the order of its cells.
void AddHeaders(const BudgetNeed& need, bool ppm, std::vector<std::string>& headers) {
    const auto name = NeedName(need);
    // A CAN need passes both tests: four figures of its own, then the error columns it shares with
    // UART. Bus and flash needs pass neither and add no column.
    if (need.Kind == NeedKind::Can) {
        for (const char* figure : {" BRP", " NBT", " sample point %", " tolerance %"}) {
            headers.push_back(name + figure);
        }
    }
    if (need.Kind == NeedKind::Uart || need.Kind == NeedKind::Can) {
        headers.push_back(name + " error %");
        if (ppm) {
            headers.push_back(name + " error slow %");
            headers.push_back(name + " error fast %");
        }
    }
}

// What ReadFields found. `bad` tells success from refusal: while it is None, `needs` holds at
// least one need and `error` is empty. After a refusal `needs` may be partly filled and is not to
// be used.
struct ReadNeeds {
    std::vector<BudgetNeed> needs;
    // 0 when the field is blank; the slow and fast error columns then drop out.
    std::uint32_t ppm = 0;
    BudgetScreen::Field bad = BudgetScreen::Field::None;
    std::string error;
};

ReadNeeds ReadFields(const BudgetFields& fields, char sep) {
    ReadNeeds read;
    // Records the field at fault with its message and returns a copy of `read`, so each caller can
    // leave with it at once. The first fault met is the one shown.
    const auto refuse = [&](BudgetScreen::Field field, std::string message) {
        read.bad = field;
        read.error = Sentence(Capitalized(std::move(message)));
        return read;
    };
    const auto bus = Trimmed(fields.Bus);
    // A blank field asks for nothing and is no error; the lists below behave alike, since Items
    // gives them no items.
    if (!bus.empty()) {
        const auto need = ReadBusNeed(bus, "the bus clock window", sep);
        if (!need.Need) {
            return refuse(BudgetScreen::Field::Bus, need.Error);
        }
        read.needs.push_back(*need.Need);
    }
    for (const auto& item : Items(fields.Uart)) {
        const auto need = ReadUartNeed(item, "UART", sep);
        if (!need.Need) {
            return refuse(BudgetScreen::Field::Uart, need.Error);
        }
        read.needs.push_back(*need.Need);
    }
    for (const auto& item : Items(fields.Can)) {
        const auto need = ReadCanNeed(item, "CAN", sep);
        if (!need.Need) {
            return refuse(BudgetScreen::Field::Can, need.Error);
        }
        read.needs.push_back(*need.Need);
    }
    // Repeats are looked for once both lists are read, so an unreadable CAN item is reported
    // before a repeated UART rate. The flash need joins only afterwards and takes no part in this
    // check.
    for (std::size_t a = 0; a < read.needs.size(); ++a) {
        const bool uart = read.needs[a].Kind == NeedKind::Uart;
        auto repeated = RepeatedRateError(read.needs, a, uart ? "UART" : "CAN");
        if (!repeated.empty()) {
            return refuse(uart ? BudgetScreen::Field::Uart : BudgetScreen::Field::Can,
                          std::move(repeated));
        }
    }
    if (fields.Flash) {
        read.needs.push_back(FlashNeed());
    }
    const auto ppm = Trimmed(fields.OscPpm);
    if (!ppm.empty()) {
        const auto reading = ReadOscPpm(ppm, "the oscillator tolerance");
        if (!reading.Ppm) {
            return refuse(BudgetScreen::Field::OscPpm, reading.Error);
        }
        read.ppm = *reading.Ppm;
    }
    // An oscillator tolerance alone is no need. With no field at fault, the message is put on the
    // bus field, the first of the form.
    if (read.needs.empty()) {
        return refuse(BudgetScreen::Field::Bus,
                      "Give a need: a bus clock window, a UART or CAN rate, or the flash");
    }
    return read;
}

// "standard custom": the candidate lists a link names, at least one.
bool ReadLists(std::string_view names, CandidateLists& lists) {
    // Starts from all off, so only the lists named are on. A name given twice does no harm, while
    // an unknown one refuses the whole text and may leave `lists` partly set.
    lists = {false, false, false};
    const auto items = Items(names);
    for (const auto& name : items) {
        if (name == "standard") {
            lists.Standard = true;
        } else if (name == "custom") {
            lists.Custom = true;
        } else if (name == "integer") {
            lists.Integer = true;
        } else {
            return false;
        }
    }
    return !items.empty();
}

} // namespace

BudgetScreen MakeBudgetScreen(const Calculator& calc) {
    BudgetScreen screen;
    const char sep = calc.Separator();
    screen.Title = "Clock budget";
    screen.BusLabel = "Bus clock MIN:MAX (MHz)";
    screen.UartLabel = "UART RATE[:ERR %]";
    screen.CanLabel = "CAN RATE[:ERR %[:SP-SP %]]";
    screen.FlashLabel = "flash can be written";
    screen.OscPpmLabel = "Oscillator tolerance (ppm)";
    screen.CanClockLabel = "CAN clock";
    screen.CanClockBus = "bus clock";
    screen.CanClockOscillator = "oscillator";
    screen.CandidatesLabel = "Candidates";
    screen.StandardLabel = "standard crystals";
    screen.CustomLabel = "custom oscillators";
    screen.IntegerLabel = "whole MHz";
    screen.BusPlaceholder = "20:25";
    // Uses the calculator's separator, so that the example can be typed as shown: "115200:0,5"
    // where the separator is ','.
    screen.UartPlaceholder = std::string("115200:0") + sep + "5";
    screen.CanPlaceholder = "500000";
    screen.OscPpmPlaceholder = "none";
    screen.SolveText = "Solve";
    screen.ChooseText = "Choose";
    screen.Headers.assign(std::begin(kBaseHeaders), std::end(kBaseHeaders));
    return screen;
}

BudgetScreen MakeBudgetScreen(const Calculator& calc, const BudgetFields& fields) {
    auto screen = MakeBudgetScreen(calc);
    const char sep = calc.Separator();
    auto read = ReadFields(fields, sep);
    // The screen goes back with its labels and base headers, so the form can still be shown around
    // the message.
    if (read.bad != BudgetScreen::Field::None) {
        screen.Bad = read.bad;
        screen.Summary = std::move(read.error);
        return screen;
    }
    BudgetQuestion q;
    q.Family = calc.Family();
    q.Candidates = calc.Candidates(fields.Lists);
    // No field is marked here: the Summary alone tells that there is nothing to try.
    if (q.Candidates.empty()) {
        screen.Summary = std::string(kNoCandidates);
        return screen;
    }
    q.Needs = std::move(read.needs);
    q.OscPpm = read.ppm;
    q.CanClockIsOscillator = fields.CanClockIsOscillator;
    q.Sep = sep;
    // Done before solving, so the need columns stand in Headers even when no row follows.
    for (const auto& need : q.Needs) {
        AddHeaders(need, q.OscPpm != 0, screen.Headers);
    }
    auto answer = SolveBudget(q);
    for (auto& r : answer.Rows) {
        BudgetScreen::Row row;
        // Nine cells in the order of kBaseHeaders. BusIndex counts from 0 and is shown from 1,
        // while row.BusIndex below keeps the count from 0.
        row.Cells = {r.Oscillator.Text, std::to_string(r.BusIndex + 1),
                     r.BusText,         r.SynrText,
                     r.RefdvText,       r.PostdivText,
                     r.FdivText,        r.MarginText,
                     r.TightestName};
        // Figures[n] belongs to Needs[n], and the cells must follow AddHeaders step by step. With
        // a tolerance set, a bus, a UART and a CAN need make 9 + 0 + 3 + 7 = 19 cells, as many as
        // there are headers.
        for (std::size_t n = 0; n < q.Needs.size(); ++n) {
            const auto kind = q.Needs[n].Kind;
            auto& f = r.Figures[n];
            if (kind == NeedKind::Can) {
                row.Cells.insert(row.Cells.end(), {std::to_string(f.Brp), std::to_string(f.Tq),
                                                   f.SamplePoint, f.Tolerance});
            }
            if (kind == NeedKind::Uart || kind == NeedKind::Can) {
                row.Cells.push_back(f.Error);
                if (q.OscPpm != 0) {
                    row.Cells.push_back(f.SlowError);
                    row.Cells.push_back(f.FastError);
                }
            }
        }
        row.Oscillator = r.Oscillator.Text;
        row.BusIndex = r.BusIndex;
        row.ChooseName = "Choose " + r.Oscillator.Text + " MHz and bus clock " + r.BusText + " MHz";
        screen.Rows.push_back(std::move(row));
    }
    const auto count = screen.Rows.size();
    if (count == 1) {
        screen.Summary = "1 pair meets every need.";
    } else if (count > 1) {
        screen.Summary =
            std::to_string(count) + " pairs meet every need, the least used margin first.";
    } else {
        screen.Summary = Sentence(Capitalized(BudgetFailureText(q, answer)));
        // Without a row, each need gets a line telling how many of the tried pairs meet it, which
        // shows the need that rules out most. The second bound keeps the index inside Passing when
        // it is shorter than Needs.
        for (std::size_t n = 0; n < q.Needs.size() && n < answer.Passing.size(); ++n) {
            screen.Counts.push_back(NeedName(q.Needs[n]) + ": " +
                                    std::to_string(answer.Passing[n]) + " of " +
                                    std::to_string(answer.Pairs) + " pairs");
        }
    }
    return screen;
}

std::string BudgetLinkText(const BudgetFields& fields, char sep) {
    std::vector<std::string> parts;
    // Decimals with '.', the items of a list apart by ','.
    const auto value = [sep](std::string_view text) {
        std::string joined;
        for (auto item : Items(text)) {
            // Decimals are changed item by item, before the ',' between items is added; afterwards
            // a separator of ',' could not be told from it. "115200:0,5 9600" becomes
            // "115200:0.5,9600".
            std::replace(item.begin(), item.end(), sep, '.');
            joined += (joined.empty() ? "" : ",") + item;
        }
        return joined;
    };
    for (const auto& [key, text] : {std::pair{"bus", &fields.Bus}, std::pair{"uart", &fields.Uart},
                                    std::pair{"can", &fields.Can}}) {
        // Items splits at ';', so no value written here can hold the ';' that parts the link.
        if (const auto written = value(*text); !written.empty()) {
            parts.push_back(std::string(key) + "=" + written);
        }
    }
    if (fields.Flash) {
        parts.emplace_back("flash");
    }
    if (const auto ppm = value(fields.OscPpm); !ppm.empty()) {
        parts.push_back("ppm=" + ppm);
    }
    if (fields.CanClockIsOscillator) {
        parts.emplace_back("canclock=osc");
    }
    const auto& lists = fields.Lists;
    // The lists are written only when at least one is off; a link without this part stands for all
    // three.
    if (!(lists.Standard && lists.Custom && lists.Integer)) {
        std::string which;
        for (const auto& [on, name] :
             {std::pair{lists.Standard, "standard"}, std::pair{lists.Custom, "custom"},
              std::pair{lists.Integer, "integer"}}) {
            if (on) {
                which += (which.empty() ? "" : ",") + std::string(name);
            }
        }
        parts.push_back("lists=" + which);
    }
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : ";") + part;
    }
    return text;
}

std::optional<BudgetFields> ReadBudgetLinkText(std::string_view text, char sep) {
    // The link's ',' stands between items and its '.' in decimals; the
    // fields keep items apart by blanks and write decimals with `sep`.
    const auto field = [sep](std::string_view value) {
        std::string typed(value);
        // The order matters: with ',' as separator, "1.5,2" becomes "1.5 2" and then "1,5 2". The
        // other way round, the new decimal commas would turn into blanks too.
        std::replace(typed.begin(), typed.end(), ',', ' ');
        std::replace(typed.begin(), typed.end(), '.', sep);
        return typed;
    };
    BudgetFields fields;
    std::vector<std::string> seen;
    std::size_t begin = 0;
    for (;;) {
        // Without a further ';' the part runs to the end of the text, which is also how the loop
        // knows its last round.
        const auto end = std::min(text.find(';', begin), text.size());
        const auto part = text.substr(begin, end - begin);
        const auto eq = part.find('=');
        const std::string key(part.substr(0, eq));
        const auto value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
        // An empty key refuses an empty text, a doubled ';' and one at the end. A key given twice
        // is refused rather than letting the later one win.
        if (key.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) {
            return std::nullopt;
        }
        seen.push_back(key);
        // Tells "flash" from "flash=", which both have an empty value; only the first is accepted.
        const bool bare = eq == std::string_view::npos;
        std::string* typed = key == "bus"    ? &fields.Bus
                             : key == "uart" ? &fields.Uart
                             : key == "can"  ? &fields.Can
                             : key == "ppm"  ? &fields.OscPpm
                                             : nullptr;
        // Stays false for an unknown key, which refuses the link. The branches may set a field
        // before its value is judged, as a refusal drops `fields` whole. Rates and windows are
        // only copied as text here; ReadFields judges them later.
        bool read = false;
        if (key == "flash") {
            read = bare;
            fields.Flash = true;
        } else if (key == "canclock") {
            read = value == "osc";
            fields.CanClockIsOscillator = true;
        } else if (typed != nullptr) {
            read = !value.empty();
            *typed = field(value);
        } else if (key == "lists") {
            // ReadLists splits with Items, which does not part at ',', so the value goes through
            // `field` first to get blanks.
            read = ReadLists(field(value), fields.Lists);
        }
        if (!read) {
            return std::nullopt;
        }
        if (end == text.size()) {
            return fields;
        }
        begin = end + 1;
    }
}

} // namespace k7
