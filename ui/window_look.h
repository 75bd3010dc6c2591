// SPDX-License-Identifier: MIT
#pragma once
// Look shared by the calculator's windows.

#include <QStringList>

class QTableWidget;
class QWidget;

namespace k7ui {

// Text labels grow to their text, as auto-sized labels do, when the font in
// use is wider than the one the layout was measured in. They are addressed
// by nothing, so they also lose the placeholder names uic gives them.
void GrowLabelsToText(QWidget& window);

// A read-only list of results: these column headers, rows one line high
// with no row numbers, nothing editable, one whole row selected at a time.
void SetUpResultTable(QTableWidget& table, const QStringList& headers);

} // namespace k7ui
