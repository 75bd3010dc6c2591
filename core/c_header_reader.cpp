// SPDX-License-Identifier: MIT
// A header CHeaderText wrote, read back as a C compiler reads its #defines.
#include "hex_digit.h"
#include "k7/core/c_export.h"

#include "k7/core/convert.h"
#include "k7/core/shown_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace k7 {
namespace {

constexpr char kSep = '.';

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\f\v");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\f\v") - first + 1);
}

// The part of `line` after `prefix` and blanks, when it starts so.
std::optional<std::string_view> After(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix)) {
        return std::nullopt;
    }
    const auto rest = line.substr(prefix.size());
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') {
        return std::nullopt;
    }
    return Trim(rest);
}

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view Identifier(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && IsIdentifierChar(text[n])) {
        ++n;
    }
    return text.substr(0, n);
}

// One physical line of the header, split as the C preprocessor sees it.
struct HeaderLine {
    std::string_view raw; // without its line break
    std::string code;     // with every comment replaced by a blank
    bool inComment;       // whether the line starts inside a /* */ comment
};

struct HeaderText {
    std::vector<HeaderLine> lines;
    std::size_t openComment = 0; // the line of a /* */ comment never closed, else 0
};

// Splits the text into lines and takes the comments out of their code, as
// C does: a line ends with LF, CR LF or a CR alone; a /* */ comment may run
// over lines, a // comment ends with its line, and neither starts inside a
// string or character literal.
HeaderText HeaderLines(std::string_view text) {
    HeaderText header;
    auto& lines = header.lines;
    bool inBlock = false;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto end = std::min(text.find_first_of("\r\n", begin), text.size());
        HeaderLine line{text.substr(begin, end - begin), {}, inBlock};
        begin = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
        const auto raw = line.raw;
        char quote = 0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
            if (inBlock) {
                if (c == '*' && next == '/') {
                    inBlock = false;
                    ++i;
                }
            } else if (quote != 0) {
                line.code += c;
                if (c == '\\' && next != '\0') {
                    line.code += next;
                    ++i;
                } else if (c == quote) {
                    quote = 0;
                }
            } else if (c == '/' && next == '*') {
                inBlock = true;
                header.openComment = lines.size() + 1;
                line.code += ' ';
                ++i;
            } else if (c == '/' && next == '/') {
                break;
            } else {
                if (c == '"' || c == '\'') {
                    quote = c;
                }
                line.code += c;
            }
        }
        lines.push_back(std::move(line));
    }
    if (!inBlock) {
        header.openComment = 0;
    }
    return header;
}

// The character a trigraph "??x" stands for, or 0 when "??x" is none. Some
// compilers replace trigraphs everywhere, comments included (C11 modes),
// others not at all (GNU modes): the header's #defines would depend on it.
char TrigraphOf(char x) {
    constexpr std::string_view kAfter = "=(/)'<!>-";
    constexpr std::string_view kStandsFor = "#[\\]^{|}~";
    const auto at = kAfter.find(x);
    return at == std::string_view::npos ? '\0' : kStandsFor[at];
}

// Why the raw line cannot be read as the text C reads, or nothing: a
// trigraph, or a control character, which no header holds but a file of
// other bytes does (C takes tab, vertical tab and form feed as blanks).
std::optional<std::string> UnreadableText(std::string_view raw) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if ((c < 0x20 && c != '\t' && c != '\v' && c != '\f') || c == 0x7F) {
            constexpr std::string_view kHex = "0123456789ABCDEF";
            return std::string("a control character (U+00") + kHex[c >> 4] + kHex[c & 0xF] +
                   ") is not C source text: not a header that registers --format c wrote";
        }
        if (c == '?' && raw.substr(i + 1).starts_with('?') && i + 2 < raw.size()) {
            if (const char meant = TrigraphOf(raw[i + 2])) {
                return "the trigraph '" + std::string(raw.substr(i, 3)) +
                       "' is not read: C reads it as '" + meant +
                       "' in some modes and as written in others";
            }
        }
    }
    return std::nullopt;
}

// Whether a string or character literal in the code is left open at the
// end of the line, which C refuses.
bool OpenLiteral(std::string_view code) {
    char quote = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quote == 0) {
            if (c == '"' || c == '\'') {
                quote = c;
            }
        } else if (c == '\\') {
            ++i;
        } else if (c == quote) {
            quote = 0;
        }
    }
    return quote != 0;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// A text of the header in a one-line message: control characters, a NUL
// among them, would cut or break it.
std::string Shown(std::string_view text) {
    return BlankControls(text);
}

// What a #define value is when it is no byte, for the message.
std::string NotAByte(std::string_view value) {
    if (value.find_first_of(" \t()+-*/%|&^~<>!?:,") != std::string_view::npos) {
        return "is an expression; only a single integer literal is read";
    }
    if (CIntegerLiteral(value)) {
        return "is not a byte (0 to 255)";
    }
    return "is not a C integer literal (decimal, 0 octal or 0x hexadecimal)";
}

} // namespace

std::optional<std::uint64_t> CIntegerLiteral(std::string_view text) {
    // The suffixes: u or U, and l, L, ll or LL, in either order.
    bool isUnsigned = false;
    bool isLong = false;
    for (;;) {
        if (text.empty()) {
            break;
        }
        const char c = text.back();
        if (!isUnsigned && (c == 'u' || c == 'U')) {
            isUnsigned = true;
            text.remove_suffix(1);
        } else if (!isLong && (c == 'l' || c == 'L')) {
            isLong = true;
            text.remove_suffix(1);
            if (!text.empty() && text.back() == c) {
                text.remove_suffix(1);
            }
        } else {
            break;
        }
    }
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() >= 2 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // Past this, the exact value no longer matters: it is no byte.
    constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int d = HexDigitValue(c);
        if (d < 0 || d >= base) {
            return std::nullopt;
        }
        value = std::min(value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d),
                         kCap);
    }
    return value;
}

CHeaderReading ReadCHeader(std::string_view text) {
    // The comment's lines, keyed as they stand at the start of their trimmed
    // line, and the #defines by name.
    struct Field {
        std::string_view key;
        std::string_view name; // for messages
        std::optional<std::string_view> value;
    };
    std::array<Field, 2> comment{{
        {"*   family", "family line", {}},
        {"*   oscillator", "oscillator line", {}},
    }};
    struct Define {
        std::string_view name;
        bool required;
        std::optional<std::string> value;
    };
    std::array<Define, 4> defines{{
        {"K7_PLL_SYNR", true, {}},
        {"K7_PLL_REFDV", true, {}},
        {"K7_PLL_POSTDIV", true, {}},
        {"K7_PLL_FDIV", false, {}},
    }};
    const auto fail = [](std::size_t number, const std::string& what) {
        return CHeaderReading{std::nullopt, "line " + std::to_string(number) + ": " + what};
    };

    // A byte order mark before the first line is no part of it, for C.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    const auto header = HeaderLines(text);
    const auto& lines = header.lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        const std::size_t number = i + 1;
        if (const auto unreadable = UnreadableText(line.raw)) {
            return fail(number, *unreadable);
        }
        if (OpenLiteral(line.code)) {
            return fail(number, "a string or character literal is not closed on its line");
        }
        if (Trim(line.raw).ends_with('\\')) {
            return fail(number, "a line continuation (a line ending in '\\') is not read");
        }
        if (line.inComment) {
            const auto trimmed = Trim(line.raw);
            for (auto& f : comment) {
                if (const auto value = After(trimmed, f.key)) {
                    if (f.value) {
                        return {std::nullopt, std::string(f.name) + " appears twice"};
                    }
                    f.value = *value;
                }
            }
        }
        auto code = Trim(line.code);
        // "%:" is the digraph of '#'.
        const std::size_t hash = code.starts_with('#') ? 1 : code.starts_with("%:") ? 2 : 0;
        if (hash == 0) {
            continue;
        }
        code = Trim(code.substr(hash));
        const auto directive = Identifier(code);
        auto rest = code.substr(directive.size());
        const auto name = Identifier(Trim(rest));
        const auto known = std::find_if(defines.begin(), defines.end(),
                                        [&](const Define& d) { return d.name == name; });
        if (directive == "if" || directive == "ifdef" || directive == "ifndef" ||
            directive == "elif" || directive == "else" || directive == "endif" ||
            directive == "elifdef" || directive == "elifndef") {
            return fail(number, "#" + std::string(directive) +
                                    ": lines that depend on a condition are not read");
        }
        if (IsOneOf(directive, {"include", "include_next", "import", "embed"})) {
            return fail(number, "#" + std::string(directive) +
                                    ": another file is not read, and it could redefine anything");
        }
        if (directive == "error") {
            return fail(number, "#error: a C compiler stops there");
        }
        // A line marker ("# 12") and the null directive ('#' alone) are C's
        // too; any other directive might mean anything to the compiler.
        const bool lineMarker =
            !directive.empty() && directive.front() >= '0' && directive.front() <= '9';
        if (!lineMarker &&
            (directive.empty() ? !code.empty()
                               : !IsOneOf(directive, {"define", "undef", "pragma", "line",
                                                      "warning", "ident", "sccs"}))) {
            return fail(number,
                        "#" + Shown(code.substr(0, std::max<std::size_t>(directive.size(), 1))) +
                            ": a directive C does not know is not read");
        }
        if (known == defines.end()) {
            continue; // other directives and macros leave these alone
        }
        if (directive == "undef") {
            return fail(number, "#undef " + std::string(name) + " is not read");
        }
        if (directive != "define" || rest.empty() ||
            (rest.front() != ' ' && rest.front() != '\t')) {
            continue;
        }
        rest = Trim(rest);
        auto value = rest.substr(name.size());
        if (value.starts_with('(')) {
            return fail(number, std::string(name) + " is a macro with parameters");
        }
        if (known->value) {
            return {std::nullopt, std::string(name) + " appears twice"};
        }
        known->value = std::string(Trim(value));
    }
    if (header.openComment != 0) {
        return fail(header.openComment, "a comment that is never closed (no */)");
    }
    for (const auto& f : comment) {
        if (!f.value) {
            return {std::nullopt,
                    "no " + std::string(f.name) + ": not a header that registers --format c wrote"};
        }
    }
    for (const auto& d : defines) {
        if (d.required && !d.value) {
            return {std::nullopt,
                    "no " + std::string(d.name) + ": not a header that registers --format c wrote"};
        }
    }

    CHeaderSetting s{};
    const auto familyText = *comment[0].value;
    const auto family = FamilyFromName(familyText);
    if (!family) {
        return {std::nullopt, "unknown family '" + Shown(familyText) + "'"};
    }
    s.Family = *family;
    auto osc = *comment[1].value;
    if (osc.ends_with("MHz")) {
        osc = Trim(osc.substr(0, osc.size() - 3));
    }
    const auto value = TextToSingle(osc, kSep);
    if (!value || !(*value > 0.0f) || std::isinf(*value)) {
        return {std::nullopt,
                "the oscillator '" + Shown(osc) + "' is not a positive frequency in MHz"};
    }
    s.OscText = std::string(osc);
    s.Osc = *value;
    std::array<std::optional<std::uint8_t>, 4> bytes{};
    for (std::size_t i = 0; i < defines.size(); ++i) {
        const auto& d = defines[i];
        if (!d.value) {
            continue;
        }
        const auto literal = CIntegerLiteral(*d.value);
        if (!literal || *literal > 0xFF) {
            return {std::nullopt,
                    std::string(d.name) + " '" + Shown(*d.value) + "' " + NotAByte(*d.value)};
        }
        bytes[i] = static_cast<std::uint8_t>(*literal);
    }
    s.Bytes = {*bytes[0], *bytes[1], *bytes[2]};
    s.Fdiv = bytes[3];
    return {s, {}};
}

} // namespace k7
