// SPDX-License-Identifier: MIT
#include "k7/core/quote.h"

#include "k7/core/shown_text.h"

namespace k7 {
// Makes text fit for messages: Quote cuts it first, then blanks its control characters and puts
// single quotes around it, and Named sets a subject before that. HiddenInQuote says in words what
// a reader of the quoted text could not see. The tests for such characters come from shown_text.
std::string Blanked(std::string_view text) {
    return BlankControls(text);
}

std::string CutText(std::string_view text, std::size_t max) {
    // The limit counts bytes, and the three dots come on top of it.
    if (text.size() <= max) {
        return std::string(text);
    }
    return std::string(text.substr(0, max)) + "...";
}

std::string Quote(std::string_view text) {
    return "'" + Blanked(CutText(text)) + "'";
}

std::string Named(std::string_view subject, std::string_view text) {
    return std::string(subject) + " " + Quote(text);
}

bool HasControlCharacter(std::string_view text) {
    return HasControls(text);
}

std::string HiddenInQuote(std::string_view text) {
    if (HasControls(text)) {
        return "a control character (shown as a blank)";
    }
    const auto hidden = FirstHiddenCharacter(text);
    // Zero can stand for "none", since a real U+0000 was already reported as a control character
    // above.
    if (hidden.CodePoint == 0) {
        return {};
    }
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string digits;
    // Pads to at least four digits: 0xA0 gives "00A0", while 0xE0001 runs on to "E0001".
    for (auto c = hidden.CodePoint; c != 0 || digits.size() < 4; c >>= 4) {
        digits.insert(digits.begin(), kHex[c & 0xF]);
    }
    return "U+" + digits + (hidden.Space ? ", a space other than ' '" : ", an invisible character");
}

} // namespace k7
