// SPDX-License-Identifier: MIT
#pragma once
// Text from outside (a name, a file's bytes) as a message may show it.

#include <cstdint>
#include <string>
#include <string_view>

namespace k7 {

// The text with each character that could break a one-line message or drive
// the terminal as one blank: the C0 controls and DEL, the C1 controls
// U+0080 to U+009F, the bidirectional overrides and isolates (U+202A to
// U+202E, U+2066 to U+2069), and the raw bytes 0x80 to 0x9F that are no part
// of a UTF-8 character, which a terminal may read as C1 controls. Any other
// byte stays as it is.
std::string BlankControls(std::string_view text);

// Whether BlankControls would blank anything in the text.
bool HasControls(std::string_view text);

// A character that BlankControls keeps but a reader cannot see for what it
// is: a space other than U+0020 (no-break, thin, ideographic, the line and
// paragraph separators) or one that shows as nothing (zero-width ones, the
// byte order mark, the soft hyphen, the tags).
struct HiddenCharacter {
    std::uint32_t CodePoint = 0; // 0: none
    bool Space = false;
};
// The first such character of the UTF-8 text.
HiddenCharacter FirstHiddenCharacter(std::string_view text);

} // namespace k7
