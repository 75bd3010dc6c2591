// SPDX-License-Identifier: MIT
#include "k7/core/quote.h"

#include "k7/core/shown_text.h"

namespace k7 {
// Makes text from outside short and printable on one line for messages.
std::string Blanked(std::string_view text) {
    return BlankControls(text);
}

std::string CutText(std::string_view text, std::size_t max) {
    if (text.size() <= max) {
        return std::string(text);
    }
    return std::string(text.substr(0, max)) + "...";
}

std::string Quote(std::string_view text) {
    // Cutting counts bytes and may split a UTF-8 character, so blanking comes second to catch
    // stray bytes 0x80 to 0x9F.
    return "'" + Blanked(CutText(text)) + "'";
}

bool HasControlCharacter(std::string_view text) {
    return HasControls(text);
}

} // namespace k7
