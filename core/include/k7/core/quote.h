// SPDX-License-Identifier: MIT
#pragma once
// Texts a user typed, echoed in messages: quoted, blanked of control
// characters and cut to a readable length, the same in every face.

#include <cstddef>
#include <string>
#include <string_view>

namespace k7 {

// Longer texts are cut to this many characters and "...".
inline constexpr std::size_t kQuotedMax = 80;

// The text with control characters, NUL included, as blanks (see
// BlankControls).
std::string Blanked(std::string_view text);

// The text cut after `max` characters, with "..." when it was longer.
std::string CutText(std::string_view text, std::size_t max = kQuotedMax);

// 'text', with control characters as blanks, cut after kQuotedMax characters.
std::string Quote(std::string_view text);

// "--uart 'x'": what was typed, quoted after what it was typed for.
std::string Named(std::string_view subject, std::string_view text);

// Whether a quoted text would show blanks that are really control characters.
bool HasControlCharacter(std::string_view text);

// What a quoted text holds that the quote does not show for what it is:
// "a control character (shown as a blank)", "U+200B, an invisible
// character" or "U+00A0, a space other than ' '"; empty when nothing.
std::string HiddenInQuote(std::string_view text);

} // namespace k7
