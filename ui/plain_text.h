// SPDX-License-Identifier: MIT
#pragma once
// The core's texts are plain ASCII; these bring them into Qt.

#include <QString>
#include <QStringList>

#include <span>
#include <string>
#include <string_view>

namespace k7::ui {

inline QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A model's list of texts: a table's headers, a list's entries.
inline QStringList Latin1List(std::span<const std::string> texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& text : texts) {
        list.push_back(Latin1(text));
    }
    return list;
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

} // namespace k7::ui
