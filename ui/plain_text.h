// SPDX-License-Identifier: MIT
#pragma once
// The core's texts are plain ASCII; these bring them and a few figures of
// the tool windows into Qt with the window's decimal separator.

#include "k7/core/decimal.h"

#include <QString>

#include <string>
#include <string_view>

namespace k7::ui {

inline QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A model's label with its first letter as the key that reaches the field
// (Alt and that letter).
inline QString Mnemonic(std::string_view text) {
    return QLatin1Char('&') + Latin1(text);
}

// The same with the key on the first `letter` of the text, where its first
// letter is another control's key; the text as it is without that letter.
inline QString Mnemonic(std::string_view text, char letter) {
    QString shown = Latin1(text);
    const auto at = shown.indexOf(QLatin1Char(letter));
    if (at >= 0) {
        shown.insert(at, QLatin1Char('&'));
    }
    return shown;
}

// `decimals` places, no grouping, the given separator, as every face
// writes fixed decimals.
inline QString FixedText(double value, int decimals, char sep) {
    return Latin1(k7::FixedDecimalText(value, decimals, sep));
}

} // namespace k7::ui
