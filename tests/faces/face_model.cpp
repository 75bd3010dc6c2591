// SPDX-License-Identifier: MIT
#include "face_model.h"

#include "k7/core/about_screen.h"
#include "k7/core/alternatives_screen.h"
#include "k7/core/baud_screen.h"
#include "k7/core/calculator.h"
#include "k7/core/can_screen.h"
#include "k7/core/copy_screen.h"
#include "k7/core/decode_screen.h"
#include "k7/core/family.h"
#include "k7/core/find_screen.h"
#include "k7/core/limits_screen.h"
#include "k7/core/main_screen.h"
#include "k7/core/store_screen.h"
#include "k7/version.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace k7::faces {

namespace {

// Builds the texts the core's screens give for a named state and compares them with what a face
// shows. ReadFaceStates turns a tab-separated list into FaceState records, ModelTexts picks a
// builder by the state's tool, and Drifts words each difference as a line for a test to print.
// Builders that need a Calculator make their own for the call, and they set family, oscillator and
// the like before they make the screen, because the screen is made from the calculator as it then
// stands. A state that lacks a needed key throws a std::runtime_error with the state's name
// instead of giving a shorter list.
std::vector<std::string> Split(std::string_view text, char at) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const auto end = text.find(at, begin);
        // On the last part `end` is npos, so the count is a huge number and substr stops at the
        // end of the text. Empty parts are kept: n separators give n + 1 parts, and an empty text
        // gives one empty part.
        parts.emplace_back(text.substr(begin, end - begin));
        if (end == std::string_view::npos) {
            return parts;
        }
        begin = end + 1;
    }
}

char SeparatorOf(const FaceState& state) {
    return state.Separator();
}

// Turns an unknown family name into an exception that names the state, so a typing error in the
// list is not tested as some other family.
McuFamily FamilyOf(const FaceState& state) {
    const auto family = FamilyFromName(state.Value("family"));
    if (!family) {
        throw std::runtime_error(state.Name + ": no family " + state.Value("family"));
    }
    return *family;
}

// A message shows a text on one line, its line breaks as \n.
std::string Shown(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        // Only the line break is rewritten; a quote, a tab or any other character goes out as it
        // is.
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out + "'";
}

std::string Joined(const std::vector<std::string_view>& texts) {
    std::string joined;
    for (const auto text : texts) {
        // The break goes before a text, not after it, so a single notice has no trailing break and
        // an empty list gives an empty text, the same as no notices.
        joined += (joined.empty() ? "" : "\n") + std::string(text);
    }
    return joined;
}

// A table's headers and cells as the faces' readers name them: "header 2",
// "row 1 Source"; `cells` gives a row's cells in the headers' order.
template <typename Headers, typename Rows, typename Cells>
void AddTable(Texts& texts, const Headers& headers, const Rows& rows, Cells cells) {
    for (std::size_t c = 0; c < std::size(headers); ++c) {
        texts.emplace_back("header " + std::to_string(c + 1), headers[c]);
    }
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        // The callers' lambdas return a reference, so no cells are copied here; it stays good
        // because the rows belong to the caller's screen.
        const auto& row = cells(rows[r]);
        // The headers set the count for every row, so a row must have at least as many cells as
        // there are headers.
        for (std::size_t c = 0; c < std::size(headers); ++c) {
            texts.emplace_back("row " + std::to_string(r + 1) + " " + ColumnName(headers[c]),
                               row[c]);
        }
    }
}

// The main window's choice of the state: family, list, oscillator, then
// each bus clock in turn. Returns the oscillator's notices and the last
// bus clock's answer.
std::pair<std::string, RegisterSettingsView> Choose(Calculator& calc, const FaceState& state) {
    // The order matters: the oscillator is looked up under the family and list already set, and
    // each bus entry under the oscillator already chosen.
    calc.SetFamily(FamilyOf(state));
    // Any value but "integer" means the other list, yet the key itself must be there, since Value
    // throws without it.
    calc.SetIntegerOnly(state.Value("list") == "integer");
    const auto chosen = calc.ChooseOscillator(state.Value("osc"));
    if (chosen.Error) {
        throw std::runtime_error(state.Name + ": " + *chosen.Error);
    }
    // With an empty `bus` value the loop does not run, and this default view is what the caller
    // gets.
    RegisterSettingsView view;
    for (const auto& bus : state.Items("bus")) {
        // The index from FindBus is used at once, before another choice is made on the calculator.
        const auto lookup = calc.FindBus(bus);
        if (lookup.What != BusLookup::Kind::Found) {
            throw std::runtime_error(state.Name + ": no bus entry " + bus);
        }
        // Each pass replaces the view but leaves its mark on the calculator. That is why a state
        // can list several clocks: "unchanged" for the FDIV field has a meaning only after an
        // earlier choice.
        view = calc.ChooseBus(lookup.Index).View;
    }
    return {Joined(chosen.Notices), view};
}

std::string YesNo(bool flag) {
    return flag ? "yes" : "no";
}

// The main window's answer. `colour` is what k7pll says the choice does to
// the FDIV field (white, red, unchanged); `fdiv red` whether the field is
// red after the choices in turn.
Texts AnswerTexts(const FaceState& state) {
    Calculator calc(SeparatorOf(state));
    const auto [notices, view] = Choose(calc, state);
    // Made after Choose, so it shows the calculator after the last bus clock. The colour below
    // comes from the view of that last choice alone, while `fdiv red` comes from this screen.
    const auto screen = MakeMainScreen(calc);
    return {{"oscillator notices", notices},
            {"syn", screen.Synr},
            {"ref", screen.Refdv},
            {"post", screen.Postdiv},
            {"fvco", screen.Vco},
            {"fref", screen.Refclk},
            {"lock", screen.LockTime},
            {"fdiv", screen.Fdiv},
            {"colour", std::string(FdivColourName(view.FdivColour))},
            {"fdiv red", YesNo(screen.FdivRed)},
            {"fdiv words", screen.FdivWords},
            {"notice", screen.Notice},
            {"alternatives enabled", YesNo(screen.AlternativesEnabled)},
            {"copy registers enabled", YesNo(screen.CopyRegistersEnabled)},
            {"baud enabled", YesNo(screen.BaudEnabled)},
            {"can enabled", YesNo(screen.CanEnabled)}};
}

Texts AboutTexts() {
    const auto screen = MakeAboutScreen(kVersion);
    return {{"caption", screen.Caption}, {"title", screen.Title}, {"text", screen.Text}};
}

// What a copy says on the main window's choice.
Texts CopyTexts(const FaceState& state) {
    Calculator calc(SeparatorOf(state));
    // Called for its effect on the calculator; the notices and the view it returns are not part of
    // what a copy says.
    Choose(calc, state);
    const auto screen = MakeCopyScreen(calc, "");
    // The link's confirmation holds the page's own address, which only the
    // page knows.
    return {{"registers copied", screen.RegistersCopied},
            {"registers in a box", screen.RegistersInBox}};
}

// The page's store holding the bytes of the state, and what add says of it.
Texts StoreTexts(const FaceState& state) {
    Calculator calc(SeparatorOf(state));
    calc.SetFamily(FamilyOf(state));
    const auto& hex = state.Value("stored");
    std::vector<unsigned char> bytes;
    // Two hex digits make one byte: "0a1f" gives 10 and 31. An empty value gives no bytes, and a
    // pair that does not start as a number makes std::stoi throw.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    // The calculator and the record below get the same bytes, so the count and the answer to add
    // speak of one store.
    calc.SetStoredBytes(bytes);
    StoredRecord stored;
    stored.Length = bytes.size();
    // The tail is the whole content here, so its size equals Length.
    stored.Tail = bytes;
    const auto screen = MakeStoreScreen(calc, stored);
    return {{"count", screen.Count}, {"add refused", screen.AddRefused}};
}

Texts DecodeTexts(const FaceState& state) {
    // Can be const because the family goes in with the typed fields below and not through
    // SetFamily; the calculator's own choice is left alone.
    const Calculator calc(SeparatorOf(state));
    const auto screen =
        MakeDecodeScreen(calc, {FamilyOf(state), state.Value("osc"), state.Value("synr"),
                                state.Value("refdv"), state.Value("postdiv")});
    Texts texts{{"title", screen.Title},
                {"run", screen.RunText},
                {"family label", screen.FamilyLabel},
                {"osc label", screen.OscLabel},
                {"synr label", screen.SynrLabel},
                {"refdv label", screen.RefdvLabel},
                {"postdiv label", screen.PostdivLabel},
                {"osc placeholder", screen.OscPlaceholder},
                {"byte placeholder", screen.BytePlaceholder},
                {"header 1", screen.Headers[0]},
                {"header 2", screen.Headers[1]}};
    // Lines are numbered from 1, label and answer apart, so a drift tells which of the two is
    // wrong.
    for (std::size_t i = 0; i < screen.Lines.size(); ++i) {
        const auto line = "line " + std::to_string(i + 1);
        texts.emplace_back(line + " label", screen.Lines[i].Label);
        texts.emplace_back(line + " answer", screen.Lines[i].Answer);
    }
    texts.emplace_back("notice", screen.Notice);
    texts.emplace_back("status", screen.Status);
    return texts;
}

Texts FindTexts(const FaceState& state) {
    Calculator calc(SeparatorOf(state));
    calc.SetFamily(FamilyOf(state));
    // The typed texts go in as they stand, unparsed, so a state can also hold input that the
    // screen has to refuse.
    FindFields fields{state.Value("bus"), state.Value("tolerance"), {}};
    for (const auto& list : state.Items("lists")) {
        // Points at the flag the name stands for, so one assignment below serves all three lists;
        // an unknown name leaves it null and is refused before it is used.
        bool* tick = list == "standard"  ? &fields.Lists.Standard
                     : list == "custom"  ? &fields.Lists.Custom
                     : list == "integer" ? &fields.Lists.Integer
                                         : nullptr;
        if (tick == nullptr) {
            throw std::runtime_error(state.Name + ": no candidate list " + list);
        }
        *tick = true;
    }
    const auto screen = MakeFindScreen(calc, fields);
    Texts texts{{"title", screen.Title},
                {"run", screen.RunText},
                {"bus label", screen.BusLabel},
                {"tolerance label", screen.ToleranceLabel},
                {"bus placeholder", screen.BusPlaceholder},
                {"tolerance placeholder", screen.TolerancePlaceholder},
                {"candidates label", screen.CandidatesLabel},
                {"standard label", screen.StandardLabel},
                {"custom label", screen.CustomLabel},
                {"integer label", screen.IntegerLabel},
                {"choose", screen.ChooseText}};
    AddTable(
        texts, screen.Headers, screen.Rows,
        [](const auto& row) -> const auto& { return row.Cells; });
    texts.emplace_back("summary", screen.Summary);
    return texts;
}

// The typed sides of each range, "32:140" as MIN 32 and MAX 140.
LimitsFields LimitsFieldsOfState(const FaceState& state) {
    LimitsFields fields;
    for (std::size_t i = 0; i < std::size(kLimitKinds); ++i) {
        // Every limit kind needs its key in the state, even when nothing is typed for it; an empty
        // value leaves both sides empty.
        const auto& range = state.Value(LimitKey(kLimitKinds[i]));
        const auto colon = range.find(':');
        // For "32:140" the colon is at 2, so MIN is the first two characters and MAX starts at 3.
        // ":140" leaves MIN empty. Without a colon substr takes the whole text as MIN, and MAX is
        // set empty on the next line.
        fields.Min[i] = range.substr(0, colon);
        fields.Max[i] = colon == std::string::npos ? std::string() : range.substr(colon + 1);
    }
    return fields;
}

Texts LimitsTexts(const FaceState& state) {
    Calculator calc(SeparatorOf(state));
    calc.SetFamily(FamilyOf(state));
    if (const auto chosen = calc.ChooseOscillator(state.Value("osc")); chosen.Error) {
        throw std::runtime_error(state.Name + ": " + *chosen.Error);
    }
    const auto fields = LimitsFieldsOfState(state);
    // The ranges go in before the entry is looked up, so the lookup and the choice are made with
    // them in force.
    ApplyLimitsFields(calc, fields);
    // This asks the Limits part of the calculator, not the calculator's own FindBus; the index is
    // handed back to the same part.
    const auto lookup = calc.Limits().FindBus(state.Value("chosen"));
    if (lookup.What != BusLookup::Kind::Found) {
        throw std::runtime_error(state.Name + ": no entry " + state.Value("chosen"));
    }
    calc.Limits().ChooseBus(lookup.Index);
    const auto screen = MakeLimitsScreen(calc, fields);
    Texts texts{{"title", screen.Title}, {"heading", screen.Heading}};
    for (std::size_t i = 0; i < screen.Subjects.size(); ++i) {
        texts.emplace_back("subject " + std::to_string(i + 1), screen.Subjects[i]);
        // The field name starts with the subject's own text, so rewording a subject also renames
        // its two placeholder fields, and a face's reader has to build the name the same way.
        texts.emplace_back(screen.Subjects[i] + " MIN placeholder", screen.Placeholders[i].Min);
        texts.emplace_back(screen.Subjects[i] + " MAX placeholder", screen.Placeholders[i].Max);
    }
    texts.emplace_back("status", screen.Status);
    texts.emplace_back("line", screen.Line);
    // Checked before the dereferences below. Chosen is one index into Entries, Buses and Breaches
    // alike, which run in parallel.
    if (!screen.Chosen) {
        throw std::runtime_error(state.Name + ": nothing chosen in the list");
    }
    texts.emplace_back("chosen entry", screen.Entries[*screen.Chosen]);
    texts.emplace_back("breaks label", screen.BreaksLabel);
    texts.emplace_back("chosen bus", screen.Buses[*screen.Chosen]);
    texts.emplace_back("chosen breaches", screen.Breaches[*screen.Chosen]);
    // The names stand in the order of Choice.Outputs and are matched by index alone; an output
    // added or moved there needs the same change here. They are the names AnswerTexts uses for the
    // main window.
    const char* outputs[] = {"syn", "ref", "post", "fvco", "fref", "lock", "fdiv"};
    for (std::size_t i = 0; i < screen.Choice.Outputs.size(); ++i) {
        texts.emplace_back(outputs[i], screen.Choice.Outputs[i]);
    }
    texts.emplace_back("breaks", screen.Choice.Breaks);
    texts.emplace_back("notice", screen.Choice.Notice);
    return texts;
}

// The tool at the main window's choice, its fields as it opens but for the
// bit rate.
Texts CanTexts(const FaceState& state) {
    Calculator calc(SeparatorOf(state));
    calc.SetFamily(FamilyOf(state));
    if (const auto chosen = calc.ChooseOscillator(state.Value("osc")); chosen.Error) {
        throw std::runtime_error(state.Name + ": " + *chosen.Error);
    }
    // Takes the whole value as one entry, where Choose splits it at spaces, so a state for this
    // tool names a single bus clock.
    const auto lookup = calc.FindBus(state.Value("bus"));
    if (lookup.What != BusLookup::Kind::Found) {
        throw std::runtime_error(state.Name + ": no bus entry " + state.Value("bus"));
    }
    calc.ChooseBus(lookup.Index);
    // Starts from the defaults and replaces one field, so the texts also depend on what the tool
    // opens with.
    auto fields = DefaultCanFields();
    fields[CanField::Bitrate] = state.Value("bitrate");
    const auto screen = MakeCanScreen(calc, fields);
    Texts texts{{"title", screen.Title},
                {"clock label", screen.ClockLabel},
                {"clock", screen.ClockText},
                {"clock choice 1", screen.ClockChoices[0]},
                {"clock choice 2", screen.ClockChoices[1]}};
    for (std::size_t i = 0; i < kCanFieldCount; ++i) {
        texts.emplace_back("field " + std::to_string(i + 1) + " label", screen.FieldLabels[i]);
    }
    texts.emplace_back("compute", screen.ComputeText);
    AddTable(
        texts, screen.Headers, screen.Rows,
        [](const auto& row) -> const auto& { return row.Cells; });
    texts.emplace_back("summary", screen.Summary);
    texts.emplace_back("message", screen.Message);
    return texts;
}

// The tool on the main window's choice, in the order it opens with.
Texts AlternativesTexts(const FaceState& state) {
    Calculator calc(SeparatorOf(state));
    Choose(calc, state);
    const auto screen = MakeAlternativesScreen(calc, {});
    Texts texts{
        {"title", screen.Title}, {"order label", screen.OrderLabel}, {"heading", screen.Heading}};
    for (std::size_t i = 0; i < screen.Orders.size(); ++i) {
        const auto order = "order " + std::to_string(i + 1);
        texts.emplace_back(order, screen.Orders[i].Text);
        texts.emplace_back(order + " hint", screen.Orders[i].Hint);
    }
    // `at` throws if the order shown is not an index into the orders offered, instead of reading
    // past them.
    texts.emplace_back("order shown", screen.Orders.at(screen.Order).Text);
    AddTable(
        texts, screen.Headers, screen.Rows,
        [](const auto& row) -> const auto& { return row.Cells; });
    // The names come in a pass of their own because AddTable knows only headers and cells.
    for (std::size_t r = 0; r < screen.Rows.size(); ++r) {
        texts.emplace_back("row " + std::to_string(r + 1) + " name", screen.Rows[r].Name);
    }
    texts.emplace_back("picture name", screen.PictureName);
    // The picture's words, bar by bar, then its legend; the ticks' labels
    // are left to the painter, which drops those that would collide.
    std::vector<std::string> words;
    for (const auto& bar : screen.Picture.Bars) {
        words.push_back(bar.Title);
        // A bar gives two words when it has no limit and three when it has a low and a high one.
        // One bar of each kind and the three legend words make eight picture texts, and a bar that
        // changes kind shifts every number after it by one.
        if (bar.NoLimit) {
            words.push_back(*bar.NoLimit);
        } else {
            words.insert(words.end(), {bar.LoText, bar.HiText});
        }
    }
    words.insert(words.end(), {screen.LegendSetting, screen.LegendKept, screen.LegendSelected});
    for (std::size_t i = 0; i < words.size(); ++i) {
        texts.emplace_back("picture text " + std::to_string(i + 1), words[i]);
    }
    return texts;
}

// The tool on the main window's choice, with the fields it opens with.
Texts BaudTexts(const FaceState& state) {
    Calculator calc(SeparatorOf(state));
    Choose(calc, state);
    const auto screen = MakeBaudScreen(calc, DefaultBaudFields());
    Texts texts{{"title", screen.Title},
                {"bus label", screen.BusLabel},
                {"bus", screen.BusClock},
                {"rates label", screen.RatesLabel},
                {"oversampling label", screen.OversamplingLabel},
                {"divisor max label", screen.DivisorMaxLabel},
                {"hint", screen.Hint},
                {"run", screen.RunText}};
    AddTable(
        texts, screen.Headers, screen.Rows, [](const auto& row) -> const auto& { return row; });
    texts.emplace_back("message", screen.Message);
    return texts;
}

} // namespace

// For keys a tool cannot do without. The reference points into the state, so it must not outlive
// it.
const std::string& FaceState::Value(std::string_view key) const {
    const auto found = Values.find(key);
    if (found == Values.end()) {
        throw std::runtime_error(Name + ": no " + std::string(key));
    }
    return found->second;
}

char FaceState::Separator() const {
    const auto found = Values.find("sep");
    // A missing or empty `sep` means the point, without an exception, so only states for another
    // locale need the key. Of a longer value just the first character counts.
    return found == Values.end() || found->second.empty() ? '.' : found->second.front();
}

std::vector<std::string> FaceState::Items(std::string_view key) const {
    const auto& value = Value(key);
    // Split would turn an empty value into one empty item, which callers would then look up and
    // refuse; here it means no items. Two spaces in a row still give an empty item.
    return value.empty() ? std::vector<std::string>{} : Split(value, ' ');
}

// Gives the states in the order of the lines. One malformed line throws and no states are
// returned, so a test cannot pass on a list read halfway.
std::vector<FaceState> ReadFaceStates(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<FaceState> states;
    for (std::string line; std::getline(in, line);) {
        // Only a # in the first column makes a comment; after a space the line is read as a state.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto columns = Split(line, '\t');
        if (columns.size() < 2) {
            throw std::runtime_error(path + ": no tool in: " + line);
        }
        // The first two columns go by position, the name and then the tool; those after them are
        // key=value in any order.
        FaceState state{columns[0], columns[1], {}};
        for (std::size_t i = 2; i < columns.size(); ++i) {
            // The first = divides, so a value may contain more of them. A doubled or trailing tab
            // makes an empty column, which has none and is refused.
            const auto eq = columns[i].find('=');
            if (eq == std::string::npos) {
                throw std::runtime_error(path + ": " + state.Name +
                                         ": no key=value: " + columns[i]);
            }
            // emplace does not overwrite: if a key comes twice on a line, the first value stays.
            state.Values.emplace(columns[i].substr(0, eq), columns[i].substr(eq + 1));
        }
        states.push_back(std::move(state));
    }
    return states;
}

std::vector<FaceState> ReadFaceStates() {
    return ReadFaceStates(K7_FACE_STATES);
}

// Finds the builder by the exact tool name. A new tool needs a branch here, or its states end in
// the exception at the bottom.
Texts ModelTexts(const FaceState& state) {
    if (state.Tool == "answer") {
        return AnswerTexts(state);
    }
    if (state.Tool == "decode") {
        return DecodeTexts(state);
    }
    if (state.Tool == "find") {
        return FindTexts(state);
    }
    if (state.Tool == "limits") {
        return LimitsTexts(state);
    }
    if (state.Tool == "about") {
        return AboutTexts();
    }
    if (state.Tool == "copy") {
        return CopyTexts(state);
    }
    if (state.Tool == "store") {
        return StoreTexts(state);
    }
    if (state.Tool == "alternatives") {
        return AlternativesTexts(state);
    }
    if (state.Tool == "baud") {
        return BaudTexts(state);
    }
    if (state.Tool == "can") {
        return CanTexts(state);
    }
    throw std::runtime_error(state.Name + ": no model for the tool " + state.Tool);
}

// A column without a header still needs a name for its cells: they become "row 1 mark". The
// header's own field keeps its empty text.
std::string ColumnName(const std::string& header) {
    return header.empty() ? "mark" : header;
}

// The first match wins. A field that is absent and one with an empty text both give an empty
// string, so this cannot tell whether a face shows a field.
std::string TextOf(const Texts& texts, std::string_view field) {
    for (const auto& [name, text] : texts) {
        if (name == field) {
            return text;
        }
    }
    return {};
}

// With a "1" and b "2" in the model, and a "1" and c "3" on the face, the result is two drifts: b
// is not shown, and c is not in the model. The order of the fields does not count, but their names
// should be unique, since a repeated name is always compared with its first entry on the other
// side. An empty result means both sides agree outside `leftOut`.
std::vector<std::string> Drifts(const FaceState& state, std::string_view face, const Texts& model,
                                const Texts& shown, const std::set<std::string>& leftOut) {
    std::vector<std::string> drifts;
    auto say = [&](const std::string& field, const std::string& what) {
        drifts.push_back("state " + state.Name + ", " + std::string(face) + ", " + field + ": " +
                         what);
    };
    // Returns a pointer so that an absent field (null) differs from one with an empty text. It
    // points into the caller's list, which is why the loop takes references.
    auto find = [](const Texts& texts, const std::string& field) {
        for (const auto& entry : texts) {
            if (entry.first == field) {
                return &entry.second;
            }
        }
        // The cast gives this return the same type as the one above; a lambda with a deduced
        // return type needs them equal.
        return static_cast<const std::string*>(nullptr);
    };
    for (const auto& [field, text] : model) {
        if (leftOut.count(field) != 0) {
            continue;
        }
        const auto* got = find(shown, field);
        if (got == nullptr) {
            say(field, "the model has " + Shown(text) + ", the face shows nothing");
        } else if (*got != text) {
            say(field, "the model has " + Shown(text) + ", the face shows " + Shown(*got));
        }
    }
    // The first pass starts from the model and cannot see extra fields. This one reports only
    // those, so a differing text is not named twice.
    for (const auto& [field, text] : shown) {
        if (leftOut.count(field) == 0 && find(model, field) == nullptr) {
            say(field, "the model has nothing, the face shows " + Shown(text));
        }
    }
    return drifts;
}

} // namespace k7::faces
