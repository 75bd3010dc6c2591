// SPDX-License-Identifier: MIT
#include "k7/cli/table.h"

#include "k7/core/decimal.h"
#include "k7/core/screen_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <ostream>

namespace k7::cli {
namespace {

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, double>;

// Keeps numbers as JSON numbers where CellText would turn them into text. get_if gives null for a
// type the cell does not hold, so the tests find the held one in turn.
Json JsonValue(const Cell& cell) {
    if (const auto* s = std::get_if<std::string>(&cell)) {
        return *s;
    }
    if (const auto* i = std::get_if<long long>(&cell)) {
        return static_cast<std::int64_t>(*i);
    }
    if (const auto* f = std::get_if<float>(&cell)) {
        // Widening the float directly would print digits it never had, such as 0.10000000149011612
        // for 0.1f; JsonClock gives 0.1.
        return JsonClock(*f);
    }
    if (const auto* x = std::get_if<Fixed>(&cell)) {
        return x->value;
    }
    return nullptr;
}

std::string IntegerText(long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no test.
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

std::string CellText(const Cell& cell) {
    if (const auto* s = std::get_if<std::string>(&cell)) {
        return *s;
    }
    if (const auto* i = std::get_if<long long>(&cell)) {
        return IntegerText(*i);
    }
    if (const auto* f = std::get_if<float>(&cell)) {
        return ClockText(*f);
    }
    if (const auto* x = std::get_if<Fixed>(&cell)) {
        return FixedText(x->value, x->decimals);
    }
    return std::string(kNoValueText);
}

// A tsv field is one line; the notices are the only texts with line breaks.
std::string EscapeLineBreaks(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            // Two characters, a backslash and an n, take the place of the line feed, so a row
            // stays on one line.
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// The cells of row `r`, its position first when the table has the column.
std::vector<Cell> CellsOf(const Table& table, std::size_t r) {
    std::vector<Cell> cells;
    if (table.indexColumn) {
        cells.emplace_back(static_cast<long long>(table.positions.at(r)));
    }
    cells.insert(cells.end(), table.rows[r].begin(), table.rows[r].end());
    return cells;
}

std::vector<std::string> ColumnsOf(const Table& table) {
    std::vector<std::string> columns;
    if (table.indexColumn) {
        columns.emplace_back("index");
    }
    columns.insert(columns.end(), table.columns.begin(), table.columns.end());
    return columns;
}

void WriteTsv(const Table& table, std::ostream& out) {
    const auto columns = ColumnsOf(table);
    std::string line;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        line += (c == 0 ? "" : "\t") + columns[c];
    }
    out << line << '\n';
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto row = CellsOf(table, r);
        line.clear();
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c != 0) {
                line += '\t';
            }
            line += EscapeLineBreaks(CellText(row[c]));
        }
        out << line << '\n';
    }
}

void WriteJson(const Table& table, std::ostream& out) {
    const auto columns = ColumnsOf(table);
    JsonRows rows(columns, out);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        rows.Row(CellsOf(table, r));
    }
    rows.End();
}

void WriteText(const Table& table, std::ostream& out) {
    // Shown columns: the position, then every column but the note.
    std::vector<std::size_t> shown;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        // An unset noteColumn is unequal to every index, so all columns are shown then.
        if (c != table.noteColumn) {
            shown.push_back(c);
        }
    }
    // Every cell's text in one buffer, as the widths need them all before
    // the first line: one allocation instead of a vector per line.
    const std::size_t perLine = shown.size() + 1;
    const std::size_t lineCount = table.rows.size() + 1;
    std::string cells;
    cells.reserve(lineCount * perLine * 8);
    std::vector<std::size_t> ends; // where each cell ends in `cells`
    ends.reserve(lineCount * perLine);
    const auto add = [&](std::string_view text) {
        cells += text;
        ends.push_back(cells.size());
    };
    // Heads the position column. Cells must be added line by line with the position first, or the
    // index arithmetic in `cell` breaks.
    add("#");
    for (const auto c : shown) {
        add(table.columns[c]);
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // at() throws if a row has no position, so this format needs `positions` as long as
        // `rows`.
        add(IntegerText(static_cast<long long>(table.positions.at(r))));
        for (const auto c : shown) {
            add(CellText(table.rows[r][c]));
        }
    }
    const auto cell = [&](std::size_t l, std::size_t c) {
        const std::size_t i = l * perLine + c;
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(cells).substr(begin, ends[i] - begin);
    };
    // One array serves all lines: a span from cellsOf holds only until the next call. The views
    // point into `cells`, which must not grow any more.
    std::vector<std::string_view> lineCells(perLine);
    const auto cellsOf = [&](std::size_t l) {
        for (std::size_t c = 0; c < perLine; ++c) {
            lineCells[c] = cell(l, c);
        }
        return std::span<const std::string_view>(lineCells);
    };
    TextColumns columns;
    for (std::size_t l = 0; l < lineCount; ++l) {
        columns.Measure(cellsOf(l));
    }
    std::string line;
    for (std::size_t l = 0; l < lineCount; ++l) {
        line.clear();
        columns.Append(cellsOf(l), line);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        if (l == 0 || !table.noteColumn) {
            continue;
        }
        const std::string note = CellText(table.rows[l - 1][*table.noteColumn]);
        std::size_t begin = 0;
        while (begin < note.size()) {
            // A note of `a`, an empty line and `b` gives the ends 1, 2 and 4: an indented a, a
            // bare line break, an indented b. A line feed at the very end adds no extra line, as
            // begin then equals the size.
            const auto end = std::min(note.find('\n', begin), note.size());
            if (end > begin) {
                out << "    " << std::string_view(note).substr(begin, end - begin);
            }
            out << '\n';
            begin = end + 1;
        }
    }
}

} // namespace

// The double nearest to those digits prints them again.
double JsonClock(float value) {
    std::array<char, 48> buf{};
    // Without a precision argument, to_chars writes the shortest digits that read back as the same
    // float.
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    double shortest = 0.0;
    std::from_chars(buf.data(), res.ptr, shortest);
    return shortest;
}

std::string FixedText(double value, int decimals) {
    return FixedDecimalText(value, decimals, '.');
}

// Call this for every line before the first Append; widths only grow, and they count bytes. Lines
// may differ in their number of cells.
void TextColumns::Measure(std::span<const std::string_view> cells) {
    widths_.resize(std::max(widths_.size(), cells.size()), 0);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        widths_[c] = std::max(widths_[c], cells[c].size());
    }
}

void TextColumns::Append(std::span<const std::string_view> cells, std::string& text) const {
    const std::size_t start = text.size();
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c != 0) {
            text += "  ";
        }
        // at() throws for a cell beyond the widest line measured.
        const auto width = widths_.at(c);
        if (width > cells[c].size()) {
            // The padding comes first, so columns are right-aligned: `8.25` in a width of 6 gets
            // two spaces before it.
            text.append(width - cells[c].size(), ' ');
        }
        text += cells[c];
    }
    // An empty last cell would leave the padding behind.
    const auto last = text.find_last_not_of(' ');
    // The search can run back into earlier lines of `text`. Comparing with `start` keeps those
    // intact and cuts this line to nothing when it holds only spaces.
    text.resize(last == std::string::npos || last < start ? start : last + 1);
    text += '\n';
}

JsonRows::JsonRows(std::span<const std::string> columns, std::ostream& out)
    : columns_(columns), out_(out) {}

// Each row is one small document, made and dropped as it goes: the whole
// list as one would take memory in proportion to it, and dropping that
// takes more memory again, which may not be there when the list was too
// long for it.
void JsonRows::Row(std::span<const Cell> cells) {
    Json object = Json::object();
    for (std::size_t c = 0; c < cells.size(); ++c) {
        object[columns_[c]] = JsonValue(cells[c]);
    }
    text_ += empty_ ? "[\n  " : ",\n  ";
    empty_ = false;
    // Written at the list's depth; a line break only ends a line, since
    // strings carry theirs escaped.
    for (const char c : object.dump(2)) {
        text_ += c;
        if (c == '\n') {
            text_ += "  ";
        }
    }
    if (text_.size() >= std::size_t{1} << 13) {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }
}

void JsonRows::End() {
    text_ += empty_ ? "[]\n" : "\n]\n";
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
}

void WriteTable(const Table& table, Format format, std::ostream& out) {
    switch (format) {
    case Format::Tsv:
        WriteTsv(table, out);
        break;
    case Format::Json:
        WriteJson(table, out);
        break;
    case Format::Text:
        WriteText(table, out);
        break;
    }
}

} // namespace k7::cli
