// SPDX-License-Identifier: MIT
// A header read back as a C compiler reads its #defines.
#include "k7/core/c_export.h"

#include <gtest/gtest.h>

#include <string>

namespace k7 {
namespace {

// Holds the header reader to C's own reading at two levels: CIntegerLiteral on a single literal,
// then ReadCHeader on whole header texts. Each test walks a table of cases, and SCOPED_TRACE names
// the text that failed. The header tests build most of their texts with Header, whose fixed layout
// decides the line numbers in the expected errors. Accepted texts must give the register bytes and
// an optional FDIV; refused ones must give no setting and an exact message.
TEST(CHeaderLiterals, ReadAsC) {
    struct Case {
        const char* text;
        // Empty where the text is no C integer literal, which keeps a refusal apart from the value
        // 0.
        std::optional<std::uint64_t> value;
    };
    // A leading 0 means octal: 0313 is 3 x 64 + 1 x 8 + 3 = 203, and 08 is refused because 8 is no
    // octal digit. The suffixes u and l or ll may come in either order, but the two letters of ll
    // must match in case. A minus sign is an operator in C and no part of the literal. The last
    // number is above 2^64 and is expected as 2^40, still far too large for a byte.
    const Case cases[] = {
        {"203", 203},
        {"010", 8},
        {"0100", 64},
        {"0313", 203},
        {"0", 0},
        {"00", 0},
        {"0xCB", 203},
        {"0XcB", 203},
        {"203u", 203},
        {"0xCBU", 203},
        {"203l", 203},
        {"203UL", 203},
        {"203lu", 203},
        {"203LLU", 203},
        {"203ull", 203},
        {"08", std::nullopt},
        {"0x", std::nullopt},
        {"203lL", std::nullopt},
        {"203uu", std::nullopt},
        {"-1", std::nullopt},
        {"1e2", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999", std::uint64_t{1} << 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CIntegerLiteral(c.text), c.value);
    }
}

const std::string kComment = "/* PLL clock setting from k7pll\n"
                             " *   family      K7RA\n"
                             " *   oscillator  4.0000 MHz\n"
                             " */\n";

std::string Header(const std::string& synr, const std::string& extra = "") {
    return kComment + synr + "\n#define K7_PLL_REFDV 0x40\n#define K7_PLL_POSTDIV 0x00\n" + extra;
}

TEST(CHeaderRead, DefinesAsCReadsThem) {
    struct Case {
        std::string text;
        std::uint8_t synr;
        // Empty when the header defines no FDIV, which includes a #define that stands inside a
        // comment.
        std::optional<std::uint8_t> fdiv;
    };
    // A comment counts as a space, so a '#' that follows one on the same line still starts a
    // directive. Octal applies here too: 013u is 8 + 3 = 11 and 017 is 15. An expression or #undef
    // under a name the reader does not use, a lone '#' and a line marker leave the result
    // unchanged.
    const Case cases[] = {
        {Header("#define K7_PLL_SYNR 0xCB"), 0xCB, std::nullopt},
        {Header("#define\tK7_PLL_SYNR\t0xCB"), 0xCB, std::nullopt},
        {Header("#define  K7_PLL_SYNR   0xCB"), 0xCB, std::nullopt},
        {Header("  #  define K7_PLL_SYNR 0xCB /* bytes */ // as written"), 0xCB, std::nullopt},
        {Header("#define K7_PLL_SYNR 0313"), 0xCB, std::nullopt},
        {Header("#define K7_PLL_SYNR 013u"), 11, std::nullopt},
        {Header("/* #define K7_PLL_SYNR 0x01 */ #define K7_PLL_SYNR 0xCB"), 0xCB, std::nullopt},
        {Header("#define K7_PLL_SYNR 0xCB", "/*\n#define K7_PLL_FDIV 0x09\n*/\n"), 0xCB,
         std::nullopt},
        {Header("#define K7_PLL_SYNR 0xCB", "#define K7_PLL_FDIV 0x03\n"), 0xCB, 3},
        {Header("#define K7_PLL_SYNR 0xCB", "#define K7_PLL_FDIV 017\n"), 0xCB, 15},
        {Header("#define K7_PLL_SYNR 0xCB", "#define OTHER (1 + 2)\n#undef OTHER\n"), 0xCB,
         std::nullopt},
        // The answers of gcc -E -dM: a CR alone ends a line, "%:" is '#', and a
        // byte order mark is no part of the first line.
        {Header("#define K7_PLL_SYNR 0xCB", "#pragma once\r#define K7_PLL_FDIV 0x05\n"), 0xCB, 5},
        {Header("// note\r#define K7_PLL_SYNR 0xCB"), 0xCB, std::nullopt},
        {Header("#define K7_PLL_SYNR 0xCB\r\n"), 0xCB, std::nullopt},
        {Header("%:define K7_PLL_SYNR 0xCB"), 0xCB, std::nullopt},
        {Header(" %: define K7_PLL_SYNR 0xCB", "#pragma once\n#\n# 12 \"k7.h\"\n"), 0xCB,
         std::nullopt},
        {"\xEF\xBB\xBF#define K7_PLL_FDIV 0x05\n" + Header("#define K7_PLL_SYNR 0xCB"), 0xCB, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = ReadCHeader(c.text);
        // Stops before the dereferences below when there is no setting, and prints the reader's
        // reason.
        ASSERT_TRUE(r.Setting) << r.Error;
        // The bytes stand in the order SYNR, REFDV, POSTDIV; the last two are the values Header
        // writes.
        EXPECT_EQ(r.Setting->Bytes, (RegisterBytes{c.synr, 0x40, 0x00}));
        EXPECT_EQ(r.Setting->Fdiv, c.fdiv);
    }
}

// What C would read otherwise than a plain #define is refused, naming it.
TEST(CHeaderRead, RefusesWhatItDoesNotFollow) {
    // Accepted in the test above, so where a case uses it unchanged the refusal comes from the
    // text around it.
    const std::string synr = "#define K7_PLL_SYNR 0xCB";
    struct Case {
        std::string text;
        std::string error;
    };
    // Refusals go further than C where a reading could be in doubt: a second #define with the same
    // value is legal C but refused here, and a condition is refused without being evaluated, even
    // #if 0. 0x1CB is 459 and must not be cut down to its low byte 0xCB. Texts with a NUL are
    // built with an explicit length, 26 and 9, or they would end at the NUL. The backslash in
    // '?\?' keeps a trigraph from forming in this source. An unclosed comment is reported at the
    // line where it opens.
    const Case cases[] = {
        {Header("#if 0\n" + synr + "\n#endif"),
         "line 5: #if: lines that depend on a condition are not read"},
        {Header("# ifndef K7_PLL_SYNR\n" + synr + "\n#endif"),
         "line 5: #ifndef: lines that depend on a condition are not read"},
        {Header(synr, "#undef K7_PLL_SYNR\n"), "line 8: #undef K7_PLL_SYNR is not read"},
        {Header(synr, "#define K7_PLL_REFDV 0x40\n"), "K7_PLL_REFDV appears twice"},
        {Header("#define K7_PLL_SYNR (0xCB)"),
         "K7_PLL_SYNR '(0xCB)' is an expression; only a single integer literal is read"},
        {Header("#define K7_PLL_SYNR 0xC0 | 0x0B"),
         "K7_PLL_SYNR '0xC0 | 0x0B' is an expression; only a single integer literal is read"},
        {Header("#define K7_PLL_SYNR(x) 0xCB"), "line 5: K7_PLL_SYNR is a macro with parameters"},
        {Header("#define K7_PLL_SYNR \\\n 0xCB"),
         "line 5: a line continuation (a line ending in '\\') is not read"},
        {Header("#define K7_PLL_SYNR 08"),
         "K7_PLL_SYNR '08' is not a C integer literal (decimal, 0 octal or 0x hexadecimal)"},
        {Header("#define K7_PLL_SYNR 0x1CB"), "K7_PLL_SYNR '0x1CB' is not a byte (0 to 255)"},
        {Header(synr, "#define K7_PLL_FDIV 0x100\n"),
         "K7_PLL_FDIV '0x100' is not a byte (0 to 255)"},
        // Bytes that are no C text: gcc drops a NUL with a warning and reads
        // on, past any binary that follows the #defines.
        {Header(std::string("#define K7_PLL_SYNR 0xCB\0x", 26)),
         "line 5: a control character (U+0000) is not C source text: not a header that "
         "registers --format c wrote"},
        {Header(synr, std::string("\x7f"
                                  "ELF\x02\x01\x01\0\0",
                                  9)),
         "line 8: a control character (U+007F) is not C source text: not a header that "
         "registers --format c wrote"},
        {"#define K7_BOARD \"rev 2\n" + Header(synr),
         "line 1: a string or character literal is not closed on its line"},
        // gcc -std=c11 reads 0xD7, and no FDIV: the trigraph of '\\' that
        // ends the comment's line carries the comment over the #define. In
        // its GNU modes it reads 0xCB and 0x0C.
        {Header(synr, "?\?=undef K7_PLL_SYNR\n?\?=define K7_PLL_SYNR 0xD7\n"),
         "line 8: the trigraph '?\?=' is not read: C reads it as '#' in some modes and as "
         "written in others"},
        {Header(synr, "// board 2 ?\?/\n#define K7_PLL_FDIV 0x0C\n"),
         "line 8: the trigraph '?\?/' is not read: C reads it as '\\' in some modes and as "
         "written in others"},
        {Header("// #define K7_PLL_SYNR 0xCB"),
         "no K7_PLL_SYNR: not a header that registers --format c wrote"},
        // gcc reads 0x43 here: the CR ends the #pragma line.
        {Header(synr, "#pragma once\r#undef K7_PLL_SYNR\r#define K7_PLL_SYNR 0x43\n"),
         "line 9: #undef K7_PLL_SYNR is not read"},
        {Header(synr, "%:undef K7_PLL_SYNR\n%:define K7_PLL_SYNR 0x43\n"),
         "line 8: #undef K7_PLL_SYNR is not read"},
        {Header(synr, "#include \"k7_pll.h\"\n"),
         "line 8: #include: another file is not read, and it could redefine anything"},
        {Header(synr, "#defiXe K7_PLL_FDIV 0x0B\n"),
         "line 8: #defiXe: a directive C does not know is not read"},
        {Header(synr, "# !\n"), "line 8: #!: a directive C does not know is not read"},
        {Header(synr, "#error not for this board\n"), "line 8: #error: a C compiler stops there"},
        {Header(synr, "#define K7_PLL_FDIV 0x03 /* until\n the end\n"),
         "line 8: a comment that is never closed (no */)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = ReadCHeader(c.text);
        // An error must come without a setting, so a caller never receives bytes from a header
        // that was refused partway.
        EXPECT_FALSE(r.Setting);
        // The whole message is compared, line number included, so rewording an error in the reader
        // means changing it here too.
        EXPECT_EQ(r.Error, c.error);
    }
}

} // namespace
} // namespace k7
