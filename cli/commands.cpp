// SPDX-License-Identifier: MIT
#include "k7/cli/commands.h"

#include "k7/cli/choice.h"
#include "k7/cli/k7pll.h"
#include "k7/cli/messages.h"
#include "k7/core/c_export.h"
#include "k7/core/convert.h"
#include "k7/core/family.h"
#include "k7/core/oscillators.h"
#include "k7/core/registers.h"
#include "k7/core/search.h"
#include "k7/store/custom_store.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <string_view>
#include <vector>

namespace k7::cli {
namespace {

// Gives the word for the colour column. Unchanged shares the return after the switch, which also
// covers a value outside the enumerators.
std::string_view ColourName(FdivColour colour) {
    switch (colour) {
    case FdivColour::White:
        return "white";
    case FdivColour::Red:
        return "red";
    case FdivColour::Unchanged:
        break;
    }
    return "unchanged";
}

} // namespace

int RunOscillators(const OscillatorsOptions& options, std::ostream& out) {
    // The family is checked before the custom file is loaded, so an unknown name is reported
    // without reading that file.
    const auto family = ParseFamily(options.family);
    const auto custom = LoadCustomOscillators(options.customFile);
    for (const auto& text :
         FillCrystalList(ProfileFor(family), options.integerOnly, custom, kSep)) {
        out << text << '\n';
    }
    return 0;
}

// Lists either every setting or one per bus clock. The whole table is built before anything is
// written, and the notices go to err ahead of it, leaving out to the table alone.
int RunBuses(const BusesOptions& options, std::ostream& out, std::ostream& err) {
    const auto choice = ChooseOscillator(options.family, options.osc);
    // Both arms are lists inside choice, so rows refers to one of them without a copy, and choice
    // must outlive it.
    const auto& rows = options.allSettings ? choice.search.Solutions : choice.search.BusChoices;

    Table table;
    table.columns = {"bus", "synr", "refdv", "postdiv", "fbus"};
    table.rows.reserve(rows.size());
    table.positions.reserve(rows.size());
    // Settings of one bus clock share the position of the choice that
    // stands for them, the number `registers --index` takes.
    std::size_t position = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& s = rows[i];
        // Compares neighbours only, so settings of one clock must stand next to each other; a
        // clock that came back later would get a second number. Clocks 8, 8, 10 get positions 1,
        // 1, 2.
        if (i == 0 || s.Fbus != rows[i - 1].Fbus) {
            ++position;
        }
        table.rows.push_back({BusChoiceText(s.Fbus, kSep), static_cast<long long>(s.Synr),
                              static_cast<long long>(s.Refdv), static_cast<long long>(s.Postdiv),
                              s.Fbus});
        table.positions.push_back(position);
    }
    WriteNotices(choice, err);
    WriteTable(table, options.format, out);
    return 0;
}

// Shows the register values of one bus choice or of all, as a table or as a C header. Option
// conflicts are refused before the search, and the selection is settled before anything is
// written, so a usage error leaves out empty.
int RunRegisters(const RegistersOptions& options, std::ostream& out, std::ostream& err) {
    // Counts which options were given, not what they hold: an --index of 0 counts here and is
    // refused later by SelectByIndex.
    const int selections = (options.bus ? 1 : 0) + (options.index ? 1 : 0) + (options.all ? 1 : 0);
    if (selections != 1) {
        throw UsageError("registers needs exactly one of --bus, --index and --all");
    }
    if (options.cHeader && options.all) {
        // One set of #defines per file: distinct names per choice would only
        // move the choosing into the firmware.
        throw UsageError("--format c writes one bus choice: use --bus or --index, not --all");
    }
    const auto choice = ChooseOscillator(options.family, options.osc);
    const auto& choices = choice.search.BusChoices;
    // Built for the whole list even when one choice is wanted, because SelectByBus needs a text
    // for each choice; the table rows below reuse them.
    const auto texts = BusChoiceTexts(choices, kSep);

    // Holds indexes into choices counted from 0, so texts[i] and choices[i] describe the same
    // entry.
    std::vector<std::size_t> selected;
    if (options.all) {
        for (std::size_t i = 0; i < choices.size(); ++i) {
            selected.push_back(i);
        }
    } else if (options.index) {
        selected.push_back(SelectByIndex(choices.size(), *options.index));
    } else {
        selected.push_back(SelectByBus(choices, texts, *options.bus));
    }
    if (options.cHeader) {
        WriteNotices(choice, err);
        // front() has an element here: --all was refused above for this format, and the other two
        // branches each push exactly one index or throw.
        out << CHeaderText(choice.family, choice.osc, choices, selected.front());
        return 0;
    }

    Table table;
    table.columns = {"bus",  "syn",  "ref",  "post",   "fvco",
                     "fref", "lock", "fdiv", "colour", "notice"};
    // Index of "notice" in the columns above, counted from 0. It must move along when a column is
    // added or removed before it.
    table.noteColumn = 9;
    for (const auto i : selected) {
        // Taken by value and not const, so that its strings can be moved into the row instead of
        // copied.
        auto view = EvaluateSetting(choice.family, choice.osc, choices[i], kSep).View;
        table.rows.push_back({texts[i], std::move(view.SynText), std::move(view.RefText),
                              std::move(view.PostText), std::move(view.FvcoText),
                              std::move(view.FrefText), std::move(view.LockTimeText),
                              std::move(view.FdivText), std::string(ColourName(view.FdivColour)),
                              std::move(view.Notice)});
        // The position in the whole bus list, not the row number: with --index 4, i is 3 and the
        // single row still carries 4.
        table.positions.push_back(i + 1);
    }
    WriteNotices(choice, err);
    WriteTable(table, options.format, out);
    return 0;
}

// Adds one frequency to the custom list and maps the outcome to an exit status: done, a system
// error when writing failed, or negative when the add rule refused the value.
int RunAdd(const AddOptions& options, std::ostream& out, std::ostream& err) {
    float value = 0.0f;
    // An empty result can mean either text that is no number or a number too large to convert; the
    // syntax test in the next branch tells the two apart.
    if (const auto converted = TextToSingle(options.mhz, kSep)) {
        value = *converted;
    } else if (IsDecimalSyntax(options.mhz)) {
        // Too large even for the extended format: still a number, and the
        // add rule's range test is what refuses it.
        value = IsNegativeText(options.mhz) ? -std::numeric_limits<float>::infinity()
                                            : std::numeric_limits<float>::infinity();
    } else {
        throw UsageError(NotADecimalNumber("", options.mhz));
    }
    const auto loaded = LoadCustomOscillators(options.customFile);
    const auto result = AddCustomOscillator(value, loaded, options.customFile);
    switch (result.Outcome) {
    case AddOutcome::Added:
        // A warning does not undo the addition: it goes to err, while the message still goes to
        // out and the status stays kExitDone.
        if (!result.Warning.empty()) {
            err << "k7pll: " << OneLine("warning: " + result.Warning) << '\n';
        }
        out << result.Message << '\n';
        return kExitDone;
    case AddOutcome::WriteFailed:
        err << "k7pll: " << OneLine(result.Message) << '\n';
        return kExitSystem;
    // The three refusals share the ending below the switch, where the message goes to err without
    // the program's name in front.
    case AddOutcome::OutOfRange:
    case AddOutcome::InStandardList:
    case AddOutcome::AlreadyDefined:
        break;
    }
    // The add rule's own texts, as the window shows them.
    err << result.Message << '\n';
    return kExitNegative;
}

} // namespace k7::cli
