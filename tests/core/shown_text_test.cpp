// SPDX-License-Identifier: MIT
// Text from outside, as a message shows it.
#include "k7/core/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace k7 {
namespace {

TEST(ShownText, BlanksWhatDrivesTheTerminalOrTurnsTheLine) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain 4.0000 MHz", "plain 4.0000 MHz"},
        {std::string("a\0b\tc\x1b[2J\x7f", 10), "a b c [2J "},
        // Raw bytes 0x80 to 0x9F outside a character, such as CSI (0x9B).
        {"x\x9b"
         "31m\x80\x9f",
         "x 31m  "},
        // The C1 controls as characters: U+0080, U+009B, U+009F.
        {"\xc2\x80-\xc2\x9b-\xc2\x9f", " - - "},
        // The overrides and isolates, one blank each; their neighbours stay.
        {"\xe2\x80\xa9|\xe2\x80\xaa|\xe2\x80\xae|\xe2\x80\xaf", "\xe2\x80\xa9| | |\xe2\x80\xaf"},
        {"\xe2\x81\xa5|\xe2\x81\xa6|\xe2\x81\xa9|\xe2\x81\xaa", "\xe2\x81\xa5| | |\xe2\x81\xaa"},
        // Other characters, and bytes above 0x9F that are no character, stay.
        {"\xc2\xa0\xc2\xb5s \xf0\x9f\x98\x80 \xa0\xff",
         "\xc2\xa0\xc2\xb5s \xf0\x9f\x98\x80 \xa0\xff"},
        // A cut or malformed character: its continuation bytes are raw ones.
        {"\xe2\x80", "\xe2 "},
        {"\xc0\x9b", "\xc0 "},
        {"\xed\xa0\x80", "\xed\xa0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BlankControls(c.text), c.shown);
        EXPECT_EQ(HasControls(c.text), c.shown != c.text);
    }
}

} // namespace
} // namespace k7
