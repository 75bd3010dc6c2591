// SPDX-License-Identifier: MIT
#include "k7/core/screen_text.h"

#include "k7/core/convert.h"

#include <algorithm>
#include <cctype>

namespace k7 {

// Small helpers for text on the screen: closing a sentence, trimming, capitalizing and showing the
// decimal separator in use. SeparatorHint goes further and tries the number reader on a corrected
// copy of the input before it suggests anything.
std::string Sentence(std::string_view text) {
    std::string sentence(text);
    if (sentence.empty()) {
        return sentence;
    }
    const char end = sentence.back();
    if (end != '.' && end != '?' && end != '!') {
        sentence += '.';
    }
    return sentence;
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // The result is a view into the caller's text, which must outlive it. For "  8 " both searches
    // give 2, so the length is 1.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string SeparatorHint(std::string_view text, char sep) {
    const char other = sep == ',' ? '.' : ',';
    // Text that already reads as a number needs no hint, even if it contains the other separator.
    if (text.find(other) == std::string_view::npos || TextToExtended(text, sep)) {
        return {};
    }
    std::string swapped(text);
    std::replace(swapped.begin(), swapped.end(), other, sep);
    // The hint is given only if the swap really helps: with ',' in use, "4.5" is tried as "4,5".
    if (!TextToExtended(swapped, sep)) {
        return {};
    }
    return std::string("The decimal separator here is \"") + sep + "\", as in " + swapped + ".";
}

std::string Capitalized(std::string text) {
    if (!text.empty()) {
        // The cast to unsigned char matters, because toupper is undefined for negative values
        // other than EOF.
        text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    }
    return text;
}

std::string WithSeparator(std::string_view text, char sep) {
    std::string shown(text);
    // Replaces every dot, so a full stop in the text would change as well.
    std::replace(shown.begin(), shown.end(), '.', sep);
    return shown;
}

} // namespace k7
