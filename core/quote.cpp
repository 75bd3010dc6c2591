// SPDX-License-Identifier: MIT
#include "k7/core/quote.h"

#include <algorithm>

namespace k7 {
namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

std::string Blanked(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return IsControl(c); }, ' ');
    return text;
}

std::string CutText(std::string_view text, std::size_t max) {
    if (text.size() <= max) {
        return std::string(text);
    }
    return std::string(text.substr(0, max)) + "...";
}

std::string Quote(std::string_view text) {
    return "'" + Blanked(CutText(text)) + "'";
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return IsControl(c); });
}

} // namespace k7
