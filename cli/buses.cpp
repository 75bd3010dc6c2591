// SPDX-License-Identifier: MIT
// `buses`: the bus clocks an oscillator can give, as the window lists them.

#include "k7/cli/choice.h"
#include "k7/cli/subcommand.h"
#include "k7/core/search.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

namespace k7::cli {
namespace {

struct BusesOptions {
    std::string family;
    std::string osc;
    bool allSettings = false;
    Format format = Format::Text;
};

int RunBuses(const BusesOptions& options, std::ostream& out, std::ostream& err) {
    const auto searched = SearchOscillator(options.family, options.osc);
    const auto& rows = options.allSettings ? searched.search.Solutions : searched.search.BusChoices;

    Table table;
    table.columns = {"bus", "synr", "refdv", "postdiv", "fbus"};
    table.rows.reserve(rows.size());
    table.positions.reserve(rows.size());
    // Settings of one bus clock share the position of the choice that
    // stands for them, the number `registers --index` takes.
    std::size_t position = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& s = rows[i];
        if (i == 0 || s.Fbus != rows[i - 1].Fbus) {
            ++position;
        }
        table.rows.push_back({BusChoiceText(s.Fbus, kSep), static_cast<long long>(s.Synr),
                              static_cast<long long>(s.Refdv), static_cast<long long>(s.Postdiv),
                              s.Fbus});
        table.positions.push_back(position);
    }
    WriteNotices(searched, err);
    WriteTable(table, options.format, out);
    return kExitDone;
}

} // namespace

void RegisterBuses(CLI::App& app, Invocation& run) {
    auto options = std::make_shared<BusesOptions>();
    auto* sub = app.add_subcommand("buses", "List the bus clocks an oscillator can give");
    AddFamilyOption(*sub, options->family);
    AddOscOption(*sub, options->osc);
    sub->add_flag("--all-settings", options->allSettings,
                  "Every valid setting, not only the one kept per bus clock");
    AddFormatOption(*sub, options->format);
    sub->callback([options, &run] { run.status = RunBuses(*options, run.out, run.err); });
}

} // namespace k7::cli
