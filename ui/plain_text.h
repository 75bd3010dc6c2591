// SPDX-License-Identifier: MIT
#pragma once
// The core's texts are plain ASCII; these bring them and a few figures of
// the tool windows into Qt with the window's decimal separator.

#include <QString>

#include <cstdio>
#include <string>
#include <string_view>

namespace k7ui {

inline QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// `decimals` places, no grouping, the given separator.
inline QString FixedText(double value, int decimals, char sep) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    QString text = QString::fromLatin1(buffer);
    text.replace(QLatin1Char('.'), QLatin1Char(sep));
    return text;
}

} // namespace k7ui
