// SPDX-License-Identifier: MIT
#pragma once
// The one-line messages of the tool: arguments echoed in them are quoted,
// blanked of control characters and cut to a readable length.

#include <string>
#include <string_view>

namespace k7::cli {

// Longer arguments are cut to this many characters and "...".
inline constexpr std::size_t kQuotedMax = 80;

// The text with control characters, NUL included, as blanks (BlankControls).
std::string Blanked(std::string_view text);

// 'text', with control characters as blanks, cut after kQuotedMax characters.
std::string Quote(std::string_view text);

// Whether a quoted text would show blanks that are really control characters.
bool HasControlCharacter(std::string_view text);

// The message as one line: control characters blanked, trailing blanks
// dropped, and any unbroken run longer than kQuotedMax cut, since parser
// messages echo arguments unquoted.
std::string OneLine(std::string message);

} // namespace k7::cli
