// SPDX-License-Identifier: MIT
// `buses`: the bus clocks an oscillator can give, as the window lists them.

#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/subcommand.h"
#include "k7/core/baud.h"
#include "k7/core/breaches.h"
#include "k7/core/can.h"
#include "k7/core/can_options.h"
#include "k7/core/decimal.h"
#include "k7/core/family.h"
#include "k7/core/limits.h"
#include "k7/core/search.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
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
    std::optional<std::string> baud;      // rates that every bus clock listed must give
    std::optional<std::string> baudError; // within this error in percent
    std::optional<std::string> can;       // R[:ERR]: a CAN bit rate every bus clock listed gives
    LimitOptions limits;
};

constexpr std::array<std::string_view, 6> kColumns{"bus",     "synr", "refdv",
                                                   "postdiv", "fbus", "breaches"};

// The rows a filter kept, with the positions they had in the whole list.
// Without a filter, the positions are counted as the rows go.
struct Rows {
    const std::vector<PllSolution>& list;
    // The bus-list texts, by position from 1: the text of a row's bus clock.
    const std::vector<std::string>& texts;
    std::vector<std::size_t> positions; // empty: every row of the whole list
    // Under changed limits the rows have a breaches column, even when no
    // row is left: the family limits each row breaks.
    bool changed = false;
    std::vector<std::uint8_t> breaches;
    // A filter leaves gaps in the positions: tsv and json then carry them as
    // an index column, as text always does.
    bool indexColumn = false;

    std::size_t Columns() const { return changed ? 6 : 5; }
};

// Calls visit(position, setting, breaches) for each row. Settings of one
// bus clock share the position of the choice that stands for them, the
// number `registers --index` takes.
template <typename Visit> void ForEachRow(const Rows& rows, Visit visit) {
    const auto& list = rows.list;
    std::size_t position = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i == 0 || list[i].Fbus != list[i - 1].Fbus) {
            ++position;
        }
        visit(rows.positions.empty() ? position : rows.positions[i], list[i],
              rows.changed ? rows.breaches[i] : std::uint8_t{0});
    }
}

// The decimal digits of a whole number, written into `buf`.
std::string_view DigitsOf(std::size_t value, std::array<char, 20>& buf) {
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
    return {buf.data(), static_cast<std::size_t>(end - buf.data())};
}

// The texts of one row, the position first, held here until the next row
// replaces them. The list runs to tens of thousands of rows: the text and
// tsv formats write them as they go instead of keeping them as table cells.
class RowTexts {
public:
    RowTexts(std::size_t columns, const std::vector<std::string>& texts)
        : columns_(columns), texts_(texts) {}

    // The position's cell and `columns` more.
    std::span<const std::string_view> Of(std::size_t position, const PllSolution& s,
                                         std::uint8_t breaches) {
        fbus_ = ClockText(s.Fbus);
        breaches_ = BreachText(breaches);
        cells_ = {Digits(0, position),
                  texts_.at(position - 1),
                  Digits(1, s.Synr),
                  Digits(2, s.Refdv),
                  Digits(3, s.Postdiv),
                  fbus_,
                  breaches_};
        return std::span<const std::string_view>(cells_).first(columns_ + 1);
    }

private:
    std::string_view Digits(std::size_t slot, std::size_t value) {
        return DigitsOf(value, digits_.at(slot));
    }

    std::size_t columns_;
    const std::vector<std::string>& texts_;
    std::string fbus_;
    std::string breaches_;
    std::array<std::array<char, 20>, 4> digits_{};
    std::array<std::string_view, 7> cells_{};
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

// The columns' widths without writing every text twice: the texts are most
// of the command's work, and the list runs to tens of thousands of rows.
// - Whole numbers: the largest is the widest.
// - Bus texts: fixed decimals of ascending values, whose length falls and
//   then grows with the value, so the widest lies at an end of the list
//   (when the ends are finite, every value between is too).
// - Clock texts: from 1 up to 1e8 none is wider than kClockTextWidthFrom1To1e8,
//   so once the column is that wide and every row left lies there, the rest
//   cannot widen it.
// - Breaches: measured row by row, as only changed limits give them.
TextColumns MeasureColumns(std::span<const std::string_view> header, const Rows& listed) {
    const auto& rows = listed.list;
    TextColumns columns;
    columns.Measure(header);
    if (rows.empty()) {
        return columns;
    }
    std::size_t positions = 0;
    PllSolution largest{0, 0, 0, 0.0f};
    ForEachRow(listed, [&](std::size_t position, const PllSolution& s, std::uint8_t breaches) {
        positions = position;
        if (listed.changed) {
            const auto text = BreachText(breaches);
            columns.Measure(std::array<std::string_view, 7>{"", "", "", "", "", "", text});
        }
        largest.Synr = std::max(largest.Synr, s.Synr);
        largest.Refdv = std::max(largest.Refdv, s.Refdv);
        largest.Postdiv = std::max(largest.Postdiv, s.Postdiv);
    });
    std::array<std::array<char, 20>, 4> digits{};
    const auto measureBus = [&](float fbus) {
        const auto bus = BusChoiceText(fbus, kSep);
        columns.Measure(std::array<std::string_view, 6>{
            DigitsOf(positions, digits[0]), bus, DigitsOf(largest.Synr, digits[1]),
            DigitsOf(largest.Refdv, digits[2]), DigitsOf(largest.Postdiv, digits[3]), ""});
    };
    const float first = rows.front().Fbus;
    const float last = rows.back().Fbus;
    if (std::isfinite(first) && std::isfinite(last)) {
        measureBus(first);
        measureBus(last);
    } else {
        for (const auto& s : rows) {
            measureBus(s.Fbus);
        }
    }
    const bool lastInMidRange = last < 1e8f;
    for (const auto& s : rows) {
        if (lastInMidRange && s.Fbus >= 1.0f && columns.Width(5) >= kClockTextWidthFrom1To1e8) {
            break;
        }
        const auto clock = ClockText(s.Fbus);
        columns.Measure(std::array<std::string_view, 6>{"", "", "", "", "", clock});
    }
    return columns;
}

void WriteText(const Rows& rows, std::ostream& out) {
    const std::array<std::string_view, 7> allHeader{
        "#", kColumns[0], kColumns[1], kColumns[2], kColumns[3], kColumns[4], kColumns[5]};
    const auto header = std::span<const std::string_view>(allHeader).first(rows.Columns() + 1);
    const TextColumns columns = MeasureColumns(header, rows);
    RowTexts row(rows.Columns(), rows.texts);
    std::string text;
    text.reserve(2 * kWriteSize);
    columns.Append(header, text);
    ForEachRow(rows, [&](std::size_t position, const PllSolution& s, std::uint8_t breaches) {
        columns.Append(row.Of(position, s, breaches), text);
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

void WriteTsv(const Rows& rows, std::ostream& out) {
    std::string text;
    text.reserve(2 * kWriteSize);
    const std::size_t skip = rows.indexColumn ? 0 : 1;
    const std::array<std::string_view, 7> allHeader{
        "index", kColumns[0], kColumns[1], kColumns[2], kColumns[3], kColumns[4], kColumns[5]};
    AppendTsvLine(
        std::span<const std::string_view>(allHeader).first(rows.Columns() + 1).subspan(skip), text);
    RowTexts row(rows.Columns(), rows.texts);
    ForEachRow(rows, [&](std::size_t position, const PllSolution& s, std::uint8_t breaches) {
        AppendTsvLine(row.Of(position, s, breaches).subspan(skip), text);
        WriteOut(text, out, kWriteSize);
    });
    WriteOut(text, out);
}

void WriteJson(const Rows& rows, std::ostream& out) {
    std::vector<std::string> columns;
    if (rows.indexColumn) {
        columns.emplace_back("index");
    }
    columns.insert(columns.end(), kColumns.begin(),
                   kColumns.begin() + static_cast<std::ptrdiff_t>(rows.Columns()));
    JsonRows json(columns, out);
    std::vector<Cell> cells;
    ForEachRow(rows, [&](std::size_t position, const PllSolution& s, std::uint8_t breaches) {
        cells.clear();
        if (rows.indexColumn) {
            cells.emplace_back(static_cast<long long>(position));
        }
        cells.insert(cells.end(),
                     {rows.texts.at(position - 1), static_cast<long long>(s.Synr),
                      static_cast<long long>(s.Refdv), static_cast<long long>(s.Postdiv), s.Fbus});
        if (rows.changed) {
            cells.emplace_back(BreachText(breaches));
        }
        json.Row(cells);
    });
    json.End();
}

// The rows whose bus clock gives every rate within the limit, with their
// positions in the whole list.
std::vector<PllSolution> KeepBaud(const std::vector<PllSolution>& rows, const std::string& rates,
                                  const std::string& limit, std::vector<std::size_t>& positions) {
    auto wanted = ReadBaudRates(rates, "--baud");
    if (!wanted.Error.empty()) {
        throw UsageError(wanted.Error);
    }
    // A rate given twice asks the same once.
    std::sort(wanted.Rates.begin(), wanted.Rates.end());
    wanted.Rates.erase(std::unique(wanted.Rates.begin(), wanted.Rates.end()), wanted.Rates.end());
    const auto hundredths = ReadBaudErrorLimit(limit, "--baud-error");
    if (!hundredths.Hundredths) {
        throw UsageError(hundredths.Error);
    }
    std::vector<PllSolution> kept;
    std::size_t position = 0;
    bool keep = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i].Fbus != rows[i - 1].Fbus) {
            ++position;
            keep = BaudRatesWithin(rows[i].Fbus, wanted.Rates, kDefaultOversampling,
                                   kDefaultDivisorMax, *hundredths.Hundredths);
        }
        if (keep) {
            kept.push_back(rows[i]);
            positions.push_back(position);
        }
    }
    return kept;
}

// The rows whose bus clock, as the CAN clock, gives at least one timing that
// `can` lists with its defaults; `positions` those of the rows, or empty
// for the whole list, and then those of the rows kept.
std::vector<PllSolution> KeepCan(const std::vector<PllSolution>& rows, const std::string& filter,
                                 std::vector<std::size_t>& positions) {
    const auto reading = ReadCanFilter(filter, "--can");
    if (!reading.Bitrate) {
        throw UsageError(reading.Error);
    }
    CanQuestion question;
    question.Bitrate = *reading.Bitrate;
    question.RateError = reading.RateError;
    const CanSearch search(question);
    std::vector<PllSolution> kept;
    std::vector<std::size_t> keptPositions;
    std::size_t position = 0;
    bool keep = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i].Fbus != rows[i - 1].Fbus) {
            ++position;
            keep = search.HasTiming(rows[i].Fbus);
        }
        if (keep) {
            kept.push_back(rows[i]);
            keptPositions.push_back(positions.empty() ? position : positions[i]);
        }
    }
    positions = std::move(keptPositions);
    return kept;
}

int RunBuses(const BusesOptions& options, std::ostream& out, std::ostream& err) {
    ChosenOscillator chosen(options.family, options.osc, options.limits);
    if (options.baud.has_value() != options.baudError.has_value()) {
        throw UsageError("--baud and --baud-error go together: the rates, and the error in "
                         "percent that each may have");
    }
    const auto& all = options.allSettings ? chosen.Settings().Solutions : chosen.Choices();
    std::vector<std::size_t> positions;
    auto kept = options.baud ? KeepBaud(all, *options.baud, *options.baudError, positions)
                             : std::vector<PllSolution>{};
    if (options.can) {
        kept = KeepCan(options.baud ? kept : all, *options.can, positions);
    }
    const bool changed = chosen.Changed();
    const bool filtered = options.baud || options.can;
    Rows rows{filtered ? kept : all, chosen.Texts(), std::move(positions), changed, {}, filtered};
    if (changed) {
        rows.breaches.reserve(rows.list.size());
        for (const auto& s : rows.list) {
            rows.breaches.push_back(SettingBreaches(chosen.Family(), chosen.Oscillator(), s));
        }
    }
    chosen.WriteNotices(err);
    switch (options.format) {
    case Format::Text:
        if (changed) {
            out << chosen.LimitsLine() << '\n';
        }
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
    sub->add_option("--baud", options->baud,
                    "Only bus clocks that give these rates (baud, separated by commas) ...");
    sub->add_option("--baud-error", options->baudError,
                    "... each within this error in percent, as baud shows it");
    sub->add_option("--can", options->can,
                    "Only bus clocks that give CAN timings of this bit rate, R[:ERR] (bit/s, and "
                    "percent: 0 when left out)");
    AddLimitOptions(*sub, options->limits);
    AddFormatOption(*sub, options->format);
    sub->footer(
        std::string("--can keeps the bus clocks at which can --bitrate R --rate-error ERR, with "
                    "its other defaults, lists a timing.\n\n") +
        std::string("--baud takes the rates as baud computes them with its defaults (oversampling "
                    "16, divisors up to 8191); a bus clock stays when every rate's error, as baud "
                    "shows it with two decimals, is at most --baud-error. Every format keeps "
                    "the positions of the whole list, the numbers registers --index takes (tsv "
                    "and json as an index column).\n\n") +
        std::string(kLimitsFooter));
    sub->callback([options, &run] { run.status = RunBuses(*options, run.out, run.err); });
}

} // namespace k7::cli
