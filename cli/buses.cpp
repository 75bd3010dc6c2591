// SPDX-License-Identifier: MIT
// `buses`: the bus clocks an oscillator can give, as the window lists them.

#include "k7/cli/choice.h"
#include "k7/cli/subcommand.h"
#include "k7/core/decimal.h"
#include "k7/core/search.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7::cli {
namespace {

struct BusesOptions {
    std::string family;
    std::string osc;
    bool allSettings = false;
    Format format = Format::Text;
};

constexpr std::array<std::string_view, 5> kColumns{"bus", "synr", "refdv", "postdiv", "fbus"};

// Calls visit(position, setting) for each row. Settings of one bus clock
// share the position of the choice that stands for them, the number
// `registers --index` takes.
template <typename Visit> void ForEachRow(const std::vector<PllSolution>& rows, Visit visit) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i].Fbus != rows[i - 1].Fbus) {
            ++position;
        }
        visit(position, rows[i]);
    }
}

// The texts of one row, the position first, held here until the next row
// replaces them. The list runs to tens of thousands of rows: the text and
// tsv formats write them as they go instead of keeping them as table cells.
class RowTexts {
public:
    std::span<const std::string_view, 6> Of(std::size_t position, const PllSolution& s) {
        bus_ = BusChoiceText(s.Fbus, kSep);
        fbus_ = ClockText(s.Fbus);
        cells_ = {Digits(0, position),  bus_, Digits(1, s.Synr), Digits(2, s.Refdv),
                  Digits(3, s.Postdiv), fbus_};
        return cells_;
    }

private:
    std::string_view Digits(std::size_t slot, std::size_t value) {
        auto& buf = digits_.at(slot);
        const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
        return {buf.data(), static_cast<std::size_t>(end - buf.data())};
    }

    std::string bus_;
    std::string fbus_;
    std::array<std::array<char, 20>, 4> digits_{};
    std::array<std::string_view, 6> cells_{};
};

// Lines gather in `text` and go out in large writes. The room for twice a
// write, reserved once, holds any line on top of a write's worth.
constexpr std::size_t kWriteSize = std::size_t{1} << 13;

void WriteOut(std::string& text, std::ostream& out, std::size_t atLeast = 0) {
    if (text.size() >= atLeast) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }
}

void WriteText(const std::vector<PllSolution>& rows, std::ostream& out) {
    const std::array<std::string_view, 6> header{"#",         kColumns[0], kColumns[1],
                                                 kColumns[2], kColumns[3], kColumns[4]};
    TextColumns columns;
    columns.Measure(header);
    RowTexts row;
    ForEachRow(rows, [&](std::size_t position, const PllSolution& s) {
        columns.Measure(row.Of(position, s));
    });
    std::string text;
    text.reserve(2 * kWriteSize);
    columns.Append(header, text);
    ForEachRow(rows, [&](std::size_t position, const PllSolution& s) {
        columns.Append(row.Of(position, s), text);
        WriteOut(text, out, kWriteSize);
    });
    WriteOut(text, out);
}

void AppendTsvLine(std::span<const std::string_view> cells, std::string& text) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c != 0) {
            text += '\t';
        }
        text += cells[c];
    }
    text += '\n';
}

void WriteTsv(const std::vector<PllSolution>& rows, std::ostream& out) {
    std::string text;
    text.reserve(2 * kWriteSize);
    AppendTsvLine(kColumns, text);
    RowTexts row;
    ForEachRow(rows, [&](std::size_t position, const PllSolution& s) {
        AppendTsvLine(row.Of(position, s).subspan<1>(), text);
        WriteOut(text, out, kWriteSize);
    });
    WriteOut(text, out);
}

void WriteJson(const std::vector<PllSolution>& rows, std::ostream& out) {
    Table table;
    table.columns.assign(kColumns.begin(), kColumns.end());
    table.rows.reserve(rows.size());
    for (const auto& s : rows) {
        table.rows.push_back({BusChoiceText(s.Fbus, kSep), static_cast<long long>(s.Synr),
                              static_cast<long long>(s.Refdv), static_cast<long long>(s.Postdiv),
                              s.Fbus});
    }
    WriteTable(table, Format::Json, out);
}

int RunBuses(const BusesOptions& options, std::ostream& out, std::ostream& err) {
    const auto searched = SearchOscillator(options.family, options.osc);
    const auto& rows = options.allSettings ? searched.search.Solutions : searched.search.BusChoices;
    WriteNotices(searched, err);
    switch (options.format) {
    case Format::Text:
        WriteText(rows, out);
        break;
    case Format::Tsv:
        WriteTsv(rows, out);
        break;
    case Format::Json:
        WriteJson(rows, out);
        break;
    }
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
