#pragma once
// One result table written as aligned text, tab-separated values or JSON.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace k7::cli {

enum class Format { Text, Tsv, Json };

// A display text, an integer field, or a single-precision clock.
using Cell = std::variant<std::string, long long, float>;

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
    // The bus-list position (from 1) of each row; shown in the text format
    // only, because scripts get the position from the row order.
    std::vector<std::size_t> positions;
    // A column that the text format prints under its row instead of beside
    // it, one indented line per line of the text.
    std::optional<std::size_t> noteColumn;
};

// The float as printf "%.9g" prints it in the C locale: enough digits to
// read back the same single-precision value.
std::string ClockText(float value);

void WriteTable(const Table& table, Format format, std::ostream& out);

} // namespace k7::cli
