// SPDX-License-Identifier: MIT
#include "k7/core/c_export.h"

#include "k7/core/convert.h"
#include "k7/core/decimal.h"
#include "k7/core/oscillators.h"
#include "k7/core/registers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace k7 {
namespace {

// Writes one PLL setting as a C header, a comment block followed by #defines, and reads such a
// header back into a setting. The writer evaluates the chosen bus choice and formats the result.
// The reader first gathers the raw values of five lines and then parses them, so the labels the
// writer prints must stay in step with the reader's keys. Both directions use this decimal
// separator.
constexpr char kSep = '.';

// Blank lines become a bare " *" without trailing blanks. The loop runs while begin <= size, so an
// empty text still gives one line, and a text ending in a line feed gives a last bare one.
void CommentLines(std::string_view text, std::string& out) {
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const auto end = std::min(text.find('\n', begin), text.size());
        const auto line = text.substr(begin, end - begin);
        out += " *";
        if (!line.empty()) {
            out += "   ";
            out += line;
        }
        out += '\n';
        begin = end + 1;
    }
}

} // namespace

// Every list oscillator reads back from its text; any other value gets every
// digit, so the record names the value searched and not a neighbour of it.
std::string OscillatorRecord(float osc) {
    auto text = OscillatorText(osc, kSep);
    // A text that does not read back at all compares unequal too, and so also falls back to
    // ClockText.
    return TextToSingle(text, kSep) == osc ? text : ClockText(osc);
}

// index counts from zero and is checked before use; the header prints it counted from one, so
// index 0 reads "bus list position 1".
std::string CHeaderText(McuFamily family, float osc, std::span<const PllSolution> busChoices,
                        std::size_t index) {
    if (index >= busChoices.size()) {
        throw std::out_of_range("CHeaderText: no bus choice at that position");
    }
    const auto& entry = busChoices[index];
    const auto rs = EvaluateSetting(family, osc, entry, kSep);
    const auto& v = rs.View;
    std::string out;
    out += "/* PLL clock setting from k7pll\n";
    out += " *   family      " + std::string(FamilyName(family)) + '\n';
    out += " *   oscillator  " + OscillatorRecord(osc) + " MHz\n";
    out += " *   bus clock   " + BusChoiceText(entry.Fbus, kSep) + " MHz (bus list position " +
           std::to_string(index + 1) + ")\n";
    out += " *   setting     SYNR " + std::to_string(entry.Synr) + ", REFDV " +
           std::to_string(entry.Refdv) + ", POSTDIV " + std::to_string(entry.Postdiv) + '\n';
    out += " *   VCO         " + v.FvcoText + " MHz\n";
    out += " *   reference   " + v.FrefText + " MHz\n";
    out += " *   lock time   " + v.LockTimeText + " us at most\n";
    out += " *   FDIV        " + v.FdivText + '\n';
    if (!v.Notice.empty()) {
        out += " *\n";
        CommentLines(v.Notice, out);
    }
    out += " */\n";
    out += "#define K7_PLL_SYNR " + v.SynText + '\n';
    out += "#define K7_PLL_REFDV " + v.RefText + '\n';
    out += "#define K7_PLL_POSTDIV " + v.PostText + '\n';
    // The comment block shows FDIV in either case, but the macro is written just for settings that
    // have one.
    if (rs.HasFdiv) {
        out += "#define K7_PLL_FDIV " + v.FdivText + '\n';
    }
    return out;
}

} // namespace k7

namespace k7 {
namespace {

// Dropping '\r' lets lines that end in CR LF match the same keys. A line of blanks gives an empty
// view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The part of `line` after `prefix` and blanks, when it starts so.
std::optional<std::string_view> After(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix)) {
        return std::nullopt;
    }
    const auto rest = line.substr(prefix.size());
    // The key must end at a blank or at the end of the line, so K7_PLL_SYNR does not match
    // K7_PLL_SYNR2. A bare key yields an empty value, which still counts as found.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') {
        return std::nullopt;
    }
    return Trim(rest);
}

} // namespace

CHeaderReading ReadCHeader(std::string_view text) {
    // Keys as they stand at the start of their (trimmed) line.
    struct Field {
        std::string_view key;
        std::string_view name; // for messages
        // Unset until the key is seen, which is how missing and repeated lines are told apart. The
        // views point into the caller's text.
        std::optional<std::string_view> value;
    };
    // The order matters: family and oscillator are read by position below, and the last three fill
    // the register bytes in this order.
    std::array<Field, 5> fields{{
        {"*   family", "family line", {}},
        {"*   oscillator", "oscillator line", {}},
        {"#define K7_PLL_SYNR", "K7_PLL_SYNR", {}},
        {"#define K7_PLL_REFDV", "K7_PLL_REFDV", {}},
        {"#define K7_PLL_POSTDIV", "K7_PLL_POSTDIV", {}},
    }};
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto end = std::min(text.find('\n', begin), text.size());
        const auto line = Trim(text.substr(begin, end - begin));
        begin = end + 1;
        for (auto& f : fields) {
            if (const auto value = After(line, f.key)) {
                if (f.value) {
                    return {std::nullopt, std::string(f.name) + " appears twice"};
                }
                f.value = *value;
            }
        }
    }
    // The parsing below dereferences these values without a further check, so a missing line has
    // to end the read here.
    for (const auto& f : fields) {
        if (!f.value) {
            return {std::nullopt,
                    "no " + std::string(f.name) + ": not a header that registers --format c wrote"};
        }
    }

    CHeaderSetting s{};
    const auto familyText = *fields[0].value;
    const auto family = FamilyFromName(familyText);
    if (!family) {
        return {std::nullopt, "unknown family '" + std::string(familyText) + "'"};
    }
    s.Family = *family;
    auto osc = *fields[1].value;
    // The unit is optional: "4 MHz" and "4" both leave "4" to parse.
    if (osc.ends_with("MHz")) {
        osc = Trim(osc.substr(0, osc.size() - 3));
    }
    const auto value = TextToSingle(osc, kSep);
    // Written as !(x > 0) so that a NaN is rejected along with zero and negative values.
    if (!value || !(*value > 0.0f) || std::isinf(*value)) {
        return {std::nullopt,
                "the oscillator '" + std::string(osc) + "' is not a positive frequency in MHz"};
    }
    s.OscText = std::string(osc);
    s.Osc = *value;
    std::array<std::uint8_t, 3> bytes{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& f = fields[2 + i];
        // A value may carry a C comment after it.
        auto v = *f.value;
        v = Trim(v.substr(0, std::min(v.find("/*"), v.find("//"))));
        const auto b = ParseRegisterByte(v);
        if (!b) {
            return {std::nullopt, std::string(f.name) + " '" + std::string(v) +
                                      "' is not a byte (decimal or 0x hexadecimal, 0 to 255)"};
        }
        bytes[i] = *b;
    }
    s.Bytes = {bytes[0], bytes[1], bytes[2]};
    return {s, {}};
}

} // namespace k7
