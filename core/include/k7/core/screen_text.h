// SPDX-License-Identifier: MIT
#pragma once
// The finishing every screen model gives its texts: a sentence ends in one
// full stop, and a decimal carries the face's separator.

#include <string>
#include <string_view>

namespace k7 {

// A figure a row does not have (K7M's internal reference has no reference
// limit, so no reference margin), in every face and in k7pll's text.
inline constexpr std::string_view kNoValueText = "n/a";

// The text as a sentence: a full stop added unless it ends in one already
// (or in '?' or '!'). Empty stays empty.
std::string Sentence(std::string_view text);

// A message the core words for the middle of a line ("no timing ...") at
// the start of one.
std::string Capitalized(std::string text);

// A typed field without the blanks and tabs around it, as every face reads
// its fields.
std::string_view Trimmed(std::string_view text);

// When `text` does not read as a number but would with the other decimal
// separator, the sentence that says which one the tools read; else empty.
std::string SeparatorHint(std::string_view text, char sep);

// A decimal the core writes with '.' (a clock, a rate, an error) in the
// face's separator.
std::string WithSeparator(std::string_view text, char sep);

} // namespace k7
