// SPDX-License-Identifier: MIT
// `registers`: the register values and statistics of bus choices, as the
// window shows them, or one choice as C #defines for firmware.

#include "k7/core/registers.h"
#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/subcommand.h"
#include "k7/core/breaches.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

namespace k7::cli {
namespace {

// Turns one or all bus choices of an oscillator into register values, as a table or as C #defines.
// CLI11 fills the options, and the run refuses contradictory ones before it builds the
// ChosenOscillator. That object supplies the choice texts, the selection by clock or position, the
// views and the breaches. Results go to out and notices to err, and the exit status lands in the
// Invocation.
struct RegistersOptions {
    std::string family;
    std::string osc;
    std::optional<std::string> bus;
    std::optional<std::string> index; // decimal digits
    bool all = false;
    std::string format = "text"; // a table format, or c: one choice as C #defines
    LimitOptions limits;
};

int RunRegisters(const RegistersOptions& options, std::ostream& out, std::ostream& err) {
    const bool cHeader = options.format == "c";
    // Each option given counts as one: --bus with --all makes 2, no selection makes 0, and both
    // are refused. After this test exactly one holds, so the last else below can read options.bus
    // unchecked.
    const int selections = (options.bus ? 1 : 0) + (options.index ? 1 : 0) + (options.all ? 1 : 0);
    if (selections != 1) {
        throw UsageError("registers needs exactly one of --bus, --index and --all");
    }
    if (cHeader && options.all) {
        // One set of #defines per file: distinct names per choice would only
        // move the choosing into the firmware.
        throw UsageError("--format c writes one bus choice: use --bus or --index, not --all");
    }
    ChosenOscillator chosen(options.family, options.osc, options.limits);
    const bool changed = chosen.Changed();
    const auto& texts = chosen.Texts();

    // Zero-based positions in texts; the table shows them from 1.
    std::vector<std::size_t> selected;
    if (options.all) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            selected.push_back(i);
        }
    } else if (options.index) {
        selected.push_back(chosen.SelectIndex(*options.index));
    } else {
        selected.push_back(chosen.SelectBus(*options.bus));
    }
    // With --all refused above, selected holds one entry here. Returning now also keeps "c" away
    // from FormatFromName, which the table path calls.
    if (cHeader) {
        chosen.WriteNotices(err);
        out << chosen.CHeader(selected.front());
        return kExitDone;
    }

    Table table;
    table.columns = {"bus",  "syn",  "ref",  "post",   "fvco",
                     "fref", "lock", "fdiv", "colour", "notice"};
    table.noteColumn = 9;
    // The position for --index in every format, whichever choices are shown.
    table.indexColumn = true;
    // The breaches go in at position 9, just before the notice, which moves to 10. noteColumn must
    // follow, since the text format prints that column below its row instead of in it.
    if (changed) {
        table.columns.insert(table.columns.begin() + 9, "breaches");
        table.noteColumn = 10;
    }
    for (const auto i : selected) {
        auto view = chosen.ChooseBus(i).View;
        table.rows.push_back(
            {texts[i], std::move(view.SynText), std::move(view.RefText), std::move(view.PostText),
             std::move(view.FvcoText), std::move(view.FrefText), std::move(view.LockTimeText),
             std::move(view.FdivText), std::string(FdivColourName(view.FdivColour))});
        // Cells are appended in column order: nine fixed ones, the breaches if that column exists,
        // then the notice.
        if (changed) {
            table.rows.back().emplace_back(BreachText(chosen.Breaches(i)));
        }
        table.rows.back().emplace_back(std::move(view.Notice));
        table.positions.push_back(i + 1);
    }
    chosen.WriteNotices(err);
    // Only text gets this extra line; ahead of tsv or json it would break what scripts parse.
    if (changed && FormatFromName(options.format) == Format::Text) {
        out << chosen.LimitsLine() << '\n';
    }
    WriteTable(table, FormatFromName(options.format), out);
    return kExitDone;
}

} // namespace

void RegisterRegisters(CLI::App& app, Invocation& run) {
    auto options = std::make_shared<RegistersOptions>();
    auto* sub = app.add_subcommand("registers", "Register values and statistics of bus choices");
    AddFamilyOption(*sub, options->family);
    AddOscOption(*sub, options->osc);
    AddChoiceOptions(*sub, options->bus, options->index);
    sub->add_flag("--all", options->all, "Every bus choice");
    sub->add_option("--format", options->format,
                    "text (for people), tsv or json (for scripts), or c: #defines for firmware")
        ->check(CLI::IsMember({"text", "tsv", "json", "c"}))
        ->capture_default_str();
    AddLimitOptions(*sub, options->limits);
    sub->footer(
        std::string(
            "--format c writes K7_PLL_SYNR, K7_PLL_REFDV and K7_PLL_POSTDIV (the register bytes as "
            "the window shows them, range fields merged) and K7_PLL_FDIV, after a comment with the "
            "family, oscillator, bus clock, VCO, reference, lock time and any FDIV warning. Below a "
            "bus clock of 1 MHz there is no FDIV: no K7_PLL_FDIV, and the comment carries the NVM "
            "note. It takes one choice (--bus or --index); --all is refused, since one set of names "
            "can hold only one setting.\n\n") +
        std::string(kLimitsFooter));
    // The shared pointer keeps the options alive after this function returns; run is captured by
    // reference and must still exist when the callback fires.
    sub->callback([options, &run] { run.status = RunRegisters(*options, run.out, run.err); });
}

} // namespace k7::cli
