// SPDX-License-Identifier: MIT
#include "k7/core/shown_text.h"

#include <cstddef>
#include <cstdint>

namespace k7 {
namespace {

// The length of the well-formed UTF-8 character at the start of `text`
// (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF), with
// its code point; 0 when there is none.
std::size_t Utf8Character(std::string_view text, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so the text must not be empty; both callers pass a position
    // before the end.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80; // the bounds of the second byte
    unsigned char high = 0xBF;
    // ASCII, stray continuation bytes, 0xC0, 0xC1 and anything above 0xF4 match no branch and give
    // 0, so callers handle them as single bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        // The second byte's bounds do the strict checks: E0 A0 starts at U+0800, which rules out
        // overlong forms, and ED 9F ends at U+D7FF, just below the surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        // In the same way F0 90 starts at U+10000 and F4 8F ends at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test must come first, so that the bytes read after it exist.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return 0;
        }
        // Each further byte adds six bits: C2 A0 starts as 0x02 and becomes 0xA0. After a failure
        // the code point may be half built, so only the returned length tells whether it counts.
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    return length;
}

// The C1 controls, and the Unicode bidirectional controls that could reorder the text around them
// on the screen.
bool IsBlankedCodePoint(std::uint32_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Walks the text: `blank` for each character to blank, `keep` for each run
// of bytes that stays.
template <typename Blank, typename Keep> void Walk(std::string_view text, Blank blank, Keep keep) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t codePoint = 0;
        std::size_t length = c >= 0x80 ? Utf8Character(text.substr(i), codePoint) : 0;
        bool blanked = false;
        if (length > 0) {
            blanked = IsBlankedCodePoint(codePoint);
        } else {
            length = 1;
            // A byte outside any well-formed character is judged alone: a stray 0x85 is blanked, a
            // stray 0xFF is kept. The length of 1 also keeps the loop moving.
            blanked = c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
        }
        if (blanked) {
            blank();
        } else {
            keep(text.substr(i, length));
        }
        i += length;
    }
}

} // namespace

std::string BlankControls(std::string_view text) {
    std::string shown;
    // Enough for any input, since a blank replaces a whole character: the three bytes of U+202E
    // become one space.
    shown.reserve(text.size());
    Walk(
        text, [&] { shown += ' '; }, [&](std::string_view kept) { shown += kept; });
    return shown;
}

HiddenCharacter FirstHiddenCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t c = 0;
        const std::size_t length = Utf8Character(text.substr(i), c);
        // ASCII is skipped here as well, so a plain ' ' is never reported.
        if (length == 0) {
            ++i;
            continue;
        }
        i += length;
        const bool space = c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
        // The bidirectional embeddings, overrides and isolates are absent from both sets;
        // HasControls finds those.
        const bool invisible = c == 0xAD || c == 0x34F || c == 0x61C || c == 0x180E ||
                               (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) ||
                               (c >= 0x206A && c <= 0x206F) || c == 0xFEFF ||
                               (c >= 0xE0000 && c <= 0xE007F);
        if (space || invisible) {
            return {c, space};
        }
    }
    return {};
}

// Uses the same walk as BlankControls, so it is true exactly when that function would change the
// text.
bool HasControls(std::string_view text) {
    bool any = false;
    Walk(
        text, [&] { any = true; }, [](std::string_view) {});
    return any;
}

} // namespace k7
