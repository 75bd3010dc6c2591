// SPDX-License-Identifier: MIT
#pragma once
// Text to number, as the dialog's field and the oscillator list texts read.

#include "k7/core/extended.h"

#include <optional>
#include <string>
#include <string_view>

namespace k7 {

// Accepts optional blanks, an optional sign, digits with an optional
// separator `sep` (digits may be missing on either side of it; a lone
// separator reads 0), an optional exponent "e"/"E" with optional sign and
// digits, optional blanks, and nothing else. Returns the extended-precision
// value, or nothing for bad syntax or a value beyond the extended range.
std::optional<Extended> TextToExtended(std::string_view text, char sep);

// The same text as the nearest single-precision value. A value that the
// extended format holds but single precision does not becomes an infinity
// (or zero, when too small).
std::optional<float> TextToSingle(std::string_view text, char sep);

// Whether the text has the syntax above, whatever its magnitude: tells a
// number too large for the extended format from text that is no number.
bool IsDecimalSyntax(std::string_view text, char sep);

// The conversion error's message: "'1.2.3' is not a valid floating point value".
std::string InvalidFloatMessage(std::string_view text);

} // namespace k7
