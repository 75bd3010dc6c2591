// SPDX-License-Identifier: MIT
// What k7pll prints in each state of tests/data/face_states.tsv, set against
// the core's screen models: a text the tool words otherwise is named with
// the state and the field.

#include "cli_test_support.h"
#include "face_model.h"

#include "k7/core/screen_text.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <map>
#include <regex>

namespace k7::cli::test {
namespace {

using faces::FaceState;
using faces::Texts;

// The notices on stderr, each line after the tool's name, as the faces show
// them: one text per notice, one after the other.
std::string Notices(const std::string& err) {
    std::string notices;
    for (const auto& line : Lines(err)) {
        const std::string prefix = "k7pll: ";
        notices += (notices.empty() ? "" : "\n") +
                   (line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : "<no name>" + line);
    }
    return notices;
}

// The cells of a tsv output as the model names them, "row 1 Bus MHz": each
// of the tool's columns under the model's header in `headers`; a column
// not there is the tool's alone.
Texts RowsUnder(const std::map<std::string, std::string>& headers, const std::string& tsv) {
    Texts shown;
    const auto lines = Lines(tsv);
    const auto columns = lines.empty() ? std::vector<std::string>{} : Fields(lines.front());
    const auto rows = TsvRows(tsv);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t c = 0; c < columns.size() && c < rows[row].size(); ++c) {
            if (const auto header = headers.find(columns[c]); header != headers.end()) {
                shown.emplace_back("row " + std::to_string(row + 1) + " " + header->second,
                                   rows[row][c]);
            }
        }
    }
    return shown;
}

// The tool has no earlier choice: a run of registers is for the last bus
// clock of the state, with its own oscillator notices.
Texts Answer(const FaceState& state) {
    const auto buses = state.Items("bus");
    const auto r = K7pll({"registers", "--family", state.Value("family"), "--osc",
                          state.Value("osc"), "--bus", buses.back(), "--format", "json"});
    Texts shown{{"oscillator notices", Notices(r.err)}};
    const auto rows = nlohmann::json::parse(r.out, nullptr, false);
    if (!rows.is_array() || rows.size() != 1) {
        shown.emplace_back("registers", r.out);
        return shown;
    }
    for (const char* key :
         {"syn", "ref", "post", "fvco", "fref", "lock", "fdiv", "colour", "notice"}) {
        shown.emplace_back(key, rows[0].value(key, "<none>"));
    }
    return shown;
}

// The labelled lines, then after a blank line the FDIV warning or NVM note.
Texts Decode(const FaceState& state) {
    const auto r = K7pll({"decode", "--family", state.Value("family"), "--osc", state.Value("osc"),
                          "--synr", state.Value("synr"), "--refdv", state.Value("refdv"),
                          "--postdiv", state.Value("postdiv")});
    Texts shown;
    const auto lines = Lines(r.out);
    std::size_t i = 0;
    const std::regex labelled("(.*?)  +(.*)");
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        std::smatch m;
        const auto line = "line " + std::to_string(i + 1);
        if (std::regex_match(lines[i], m, labelled)) {
            shown.emplace_back(line + " label", m[1]);
            shown.emplace_back(line + " answer", m[2]);
        } else {
            shown.emplace_back(line, lines[i]);
        }
    }
    std::string notice;
    for (++i; i < lines.size(); ++i) {
        notice += (notice.empty() ? "" : "\n") + lines[i];
    }
    shown.emplace_back("notice", notice);
    return shown;
}

// The rows of the tsv form under the model's headers, and the note on
// stderr when no candidate lies within the tolerance.
Texts Find(const FaceState& state, const std::string& noCustomFile) {
    auto lists = state.Items("lists");
    std::string candidates;
    for (const auto& list : lists) {
        candidates += (candidates.empty() ? "" : ",") + list;
    }
    std::vector<std::string> args{"target",
                                  "--family",
                                  state.Value("family"),
                                  "--bus",
                                  state.Value("bus"),
                                  "--oscillators",
                                  candidates,
                                  "--custom-file",
                                  noCustomFile,
                                  "--format",
                                  "tsv"};
    if (!state.Value("tolerance").empty()) {
        args.insert(args.end(), {"--tolerance-ppm", state.Value("tolerance")});
    }
    const auto r = K7pll(args);
    // The tool's columns keep their own names; fbus, the clock with every
    // digit, is the tool's alone.
    const std::map<std::string, std::string> headers{
        {"osc", "Oscillator MHz"}, {"source", "Source"},     {"bus", "Bus MHz"},
        {"index", "Bus #"},        {"synr", "SYNR"},         {"refdv", "REFDV"},
        {"postdiv", "POSTDIV"},    {"error_hz", "Error Hz"}, {"error_ppm", "Error ppm"},
        {"fvco", "VCO MHz"},       {"fref", "REFCLK MHz"}};
    auto shown = RowsUnder(headers, r.out);
    const std::string prefix = "k7pll: ";
    auto note = r.err.rfind(prefix, 0) == 0 ? r.err.substr(prefix.size()) : r.err;
    if (!note.empty() && note.back() == '\n') {
        note.pop_back();
    }
    // k7pll says the note as it is; the faces as a sentence.
    if (!note.empty()) {
        note.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(note.front())));
        shown.emplace_back("summary", Sentence(note));
    }
    return shown;
}

// The Limits line of the text form, and the chosen entry's setting and
// breaches from the json form.
Texts Limits(const FaceState& state) {
    std::vector<std::string> args{"registers",        "--family", state.Value("family"), "--osc",
                                  state.Value("osc"), "--bus",    state.Value("chosen")};
    for (const char* range : {"vco", "ref", "bus"}) {
        if (!state.Value(range).empty()) {
            args.insert(args.end(), {std::string("--") + range + "-range", state.Value(range)});
        }
    }
    const auto text = K7pll(args);
    const auto lines = Lines(text.out);
    Texts shown{{"line", lines.empty() ? std::string() : lines.front()}};
    args.insert(args.end(), {"--format", "json"});
    const auto rows = nlohmann::json::parse(K7pll(args).out, nullptr, false);
    if (!rows.is_array() || rows.size() != 1) {
        shown.emplace_back("registers", text.out);
        return shown;
    }
    const std::pair<const char*, const char*> fields[] = {
        {"chosen bus", "bus"}, {"chosen breaches", "breaches"},
        {"syn", "syn"},        {"ref", "ref"},
        {"post", "post"},      {"fvco", "fvco"},
        {"fref", "fref"},      {"lock", "lock"},
        {"fdiv", "fdiv"},      {"breaks", "breaches"},
        {"notice", "notice"}};
    for (const auto& [field, key] : fields) {
        shown.emplace_back(field, rows[0].value(key, "<none>"));
    }
    return shown;
}

// The rows of the tsv form under the model's headers.
Texts Can(const FaceState& state) {
    const auto r =
        K7pll({"can", "--family", state.Value("family"), "--osc", state.Value("osc"), "--bus",
               state.Value("bus"), "--bitrate", state.Value("bitrate"), "--format", "tsv"});
    // The tool's columns keep their own names; the exact fractions are its
    // alone.
    const std::map<std::string, std::string> headers{{"brp", "BRP"},
                                                     {"tq", "NBT"},
                                                     {"tseg1", "TSEG1"},
                                                     {"tseg2", "TSEG2"},
                                                     {"prop", "PROP"},
                                                     {"sjw", "SJW"},
                                                     {"rate", "Rate (bit/s)"},
                                                     {"error", "Error (%)"},
                                                     {"sample_point", "Sample point (%)"},
                                                     {"tolerance", "Tolerance (%)"},
                                                     {"within", "Within"}};
    return RowsUnder(headers, r.out);
}

// The rows of the tsv form under the model's headers.
Texts Alternatives(const FaceState& state) {
    const auto buses = state.Items("bus");
    const auto r = K7pll({"alternatives", "--family", state.Value("family"), "--osc",
                          state.Value("osc"), "--bus", buses.back(), "--format", "tsv"});
    // The tool's columns keep their own names; the bus clock and the range
    // fields are its alone.
    const std::map<std::string, std::string> headers{{"mark", "Mark"},
                                                     {"synr", "SYNR"},
                                                     {"refdv", "REFDV"},
                                                     {"postdiv", "POSTDIV"},
                                                     {"syn", "SYNR reg"},
                                                     {"ref", "REFDV reg"},
                                                     {"post", "POSTDIV reg"},
                                                     {"fvco", "VCO MHz"},
                                                     {"fref", "REFCLK MHz"},
                                                     {"lock", "Lock us"},
                                                     {"vco_margin", "VCO margin %"},
                                                     {"ref_margin", "REFCLK margin %"}};
    return RowsUnder(headers, r.out);
}

// The rows of the tsv form under the model's headers.
Texts Baud(const FaceState& state) {
    const auto buses = state.Items("bus");
    const auto r = K7pll({"baud", "--family", state.Value("family"), "--osc", state.Value("osc"),
                          "--bus", buses.back(), "--format", "tsv"});
    const std::map<std::string, std::string> headers{{"rate", "Rate"},
                                                     {"divisor", "Divisor"},
                                                     {"actual", "Actual (baud)"},
                                                     {"error", "Error (%)"}};
    return RowsUnder(headers, r.out);
}

class FacesTest : public TempDirTest {};

TEST_F(FacesTest, ToolPrintsTheModelsTexts) {
    const auto noCustomFile = PathOf("none.cfg");
    std::vector<std::string> drifts;
    std::size_t compared = 0;
    for (const auto& state : faces::ReadFaceStates()) {
        if (state.Separator() != '.') {
            continue; // k7pll writes '.' whatever the locale
        }
        const auto model = faces::ModelTexts(state);
        Texts shown;
        std::set<std::string> leftOut;
        if (state.Tool == "answer") {
            shown = Answer(state);
            // The window's red field, its words and its tools: the tool
            // prints what the choice does to the field (colour) instead.
            leftOut = {
                "fdiv red",     "fdiv words", "alternatives enabled", "copy registers enabled",
                "baud enabled", "can enabled"};
        } else if (state.Tool == "decode") {
            shown = Decode(state);
            // A window's caption, fields, button and table: the tool has
            // none of them, and
            // says inside or outside in its limits line and its exit status.
            leftOut = {
                "title",       "run",           "family label",    "osc label",        "synr label",
                "refdv label", "postdiv label", "osc placeholder", "byte placeholder", "header 1",
                "header 2",    "status"};
        } else if (state.Tool == "find" && !state.Items("lists").empty()) {
            shown = Find(state, noCustomFile);
            // The tool's columns keep their tsv and json names; it has no
            // caption, no fields to label or hint at, no buttons, and
            // says how many rows it lists by listing them.
            leftOut = {"title",
                       "run",
                       "bus label",
                       "tolerance label",
                       "bus placeholder",
                       "tolerance placeholder",
                       "candidates label",
                       "standard label",
                       "custom label",
                       "integer label",
                       "choose"};
            for (const auto& [field, text] : model) {
                if (field.rfind("header ", 0) == 0 ||
                    (field == "summary" && faces::TextOf(model, "row 1 Source") != "")) {
                    leftOut.insert(field);
                }
            }
        } else if (state.Tool == "limits") {
            shown = Limits(state);
            // The window's heading, fields and list entry: the tool has no
            // fields, names the family and oscillator in its command, and
            // prints the bus clock and breaches as columns of its own.
            leftOut = {"title", "heading", "status", "chosen entry", "breaks label"};
            for (const auto& [field, text] : model) {
                if (field.rfind("subject ", 0) == 0) {
                    leftOut.insert(field);
                }
            }
            for (const auto& [field, text] : model) {
                if (field.find("placeholder") != std::string::npos) {
                    leftOut.insert(field);
                }
            }
        } else if (state.Tool == "alternatives") {
            shown = Alternatives(state);
            // The window's heading, orders, headers, row names and picture:
            // the tool has its command and its columns instead.
            for (const auto& [field, text] : model) {
                if (field.rfind("row ", 0) != 0 || field.find(" name") != std::string::npos) {
                    leftOut.insert(field);
                }
            }
        } else if (state.Tool == "baud") {
            shown = Baud(state);
            // The window's title, bus line and headers: the tool has its
            // command and its columns instead.
            for (const auto& [field, text] : model) {
                if (field.rfind("row ", 0) != 0) {
                    leftOut.insert(field);
                }
            }
        } else if (state.Tool == "can") {
            shown = Can(state);
            // The window's title, fields, button and headers: the tool has
            // none of them, names the clock in its command, marks no row
            // (the first is the recommended one) and prints no summary.
            for (const auto& [field, text] : model) {
                if (field.rfind("row ", 0) != 0 || field.find(" mark") != std::string::npos) {
                    leftOut.insert(field);
                }
            }
        } else {
            // Not printed by the tool: a find over no candidate list (its
            // empty --oscillators is a usage error); About and the copy's
            // confirmation, which are the windows'; and the page's store (the
            // tool's is the custom file, whose refusals are the store's own
            // texts).
            continue;
        }
        ++compared;
        const auto found = faces::Drifts(state, "k7pll", model, shown, leftOut);
        drifts.insert(drifts.end(), found.begin(), found.end());
    }
    EXPECT_GT(compared, 0u);
    std::string all;
    for (const auto& d : drifts) {
        all += d + "\n";
    }
    EXPECT_TRUE(drifts.empty()) << all;
}

} // namespace
} // namespace k7::cli::test
