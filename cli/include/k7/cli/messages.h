// SPDX-License-Identifier: MIT
#pragma once
// The one-line messages of the tool: arguments echoed in them are quoted,
// blanked of control characters and cut to a readable length.

#include "k7/core/quote.h"

#include <string>
#include <string_view>

namespace k7::cli {

using ::k7::Blanked;
using ::k7::HasControlCharacter;
using ::k7::kQuotedMax;
using ::k7::Quote;

// The message as one line: control characters blanked, trailing blanks
// dropped, and any unbroken run longer than kQuotedMax cut, since parser
// messages echo arguments unquoted.
std::string OneLine(std::string message);

} // namespace k7::cli
