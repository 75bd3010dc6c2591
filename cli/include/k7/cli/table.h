// SPDX-License-Identifier: MIT
#pragma once
// One result table written as aligned text, tab-separated values or JSON.

#include "k7/core/decimal.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace k7::cli {

enum class Format { Text, Tsv, Json };

// A number of the tool's own, not a window text: written with `decimals`
// fixed decimals in text and tsv, unrounded in json.
struct Fixed {
    double value;
    int decimals;
};

// A figure that does not apply: "n/a" in text and tsv, null in json.
struct NotApplicable {};

// A display text, an integer field, a single-precision clock, or a figure.
using Cell = std::variant<std::string, long long, float, Fixed, NotApplicable>;

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
    // The position (from 1) of each row, in the bus list or whatever order
    // the command names; shown in the text format, and in the others too
    // as an "index" column before the rest when the rows are not the whole
    // list in its order, since scripts cannot then count them.
    std::vector<std::size_t> positions;
    bool indexColumn = false;
    // A column that the text format prints under its row instead of beside
    // it, one indented line per line of the text.
    std::optional<std::size_t> noteColumn;
};

// The float as printf "%.9g" prints it in the C locale: enough digits to
// read back the same single-precision value.
using k7::ClockText;

// The double that JSON carries for a clock: the one nearest to the shortest
// digits of the single-precision value, so that it prints as 0.1, not as
// 0.10000000149011612.
double JsonClock(float value);

// The value with exactly `decimals` fixed decimals in the C locale, never
// "-0.00".
std::string FixedText(double value, int decimals);

void WriteTable(const Table& table, Format format, std::ostream& out);

// The json format a row at a time, for lists too long to hold as cells:
// the same text as a table of those rows.
class JsonRows {
public:
    JsonRows(std::span<const std::string> columns, std::ostream& out);
    JsonRows(const JsonRows&) = delete;
    JsonRows& operator=(const JsonRows&) = delete;
    void Row(std::span<const Cell> cells);
    // Closes the list; nothing is written after it.
    void End();

private:
    std::span<const std::string> columns_;
    std::ostream& out_;
    std::string text_;
    bool empty_ = true;
};

// The aligned lines of the text format: cells right-aligned, two spaces
// apart. Every line is measured before the first is written, so a list too
// long to hold as cells can be formatted twice instead.
class TextColumns {
public:
    void Measure(std::span<const std::string_view> cells);
    // Appends the line and its line break.
    void Append(std::span<const std::string_view> cells, std::string& text) const;
    // The widest cell of a column measured so far; 0 for one not measured.
    std::size_t Width(std::size_t column) const {
        return column < widths_.size() ? widths_[column] : 0;
    }

private:
    std::vector<std::size_t> widths_;
};

} // namespace k7::cli
