// SPDX-License-Identifier: MIT
#pragma once
// The expert-limits tool: beside the main window, a bus list of its own for
// the main window's family and oscillator under VCO, reference and bus
// ranges the user sets, each entry naming the family limits it breaks. The
// main window keeps the family's limits.

#include "k7/core/calculator.h"
#include "k7/core/limits_screen.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace k7::ui {

class LimitsWindow : public QDialog {
    Q_OBJECT
public:
    // Works on `calc`'s tool, which must outlive the window.
    LimitsWindow(k7::Calculator& calc, QWidget* parent);

    // Opens the tool on the ranges typed, and shows the window beside
    // `mainWindow` at its first showing, else where it was.
    void Open(const QWidget& mainWindow);
    // The main window's family or oscillator changed: the tool has its new
    // list already; show it and the family's bounds.
    void Refresh();

    // The ranges' fields, in kLimitKinds' order.
    QLineEdit* MinField(k7::LimitKind kind) const;
    QLineEdit* MaxField(k7::LimitKind kind) const;
    QListWidget* List() const { return list_; }

    // Closing ends the tool, so the calculator stops searching for it.
    void done(int result) override;

private:
    void ApplyRanges();
    void ShowChosen(int row);
    void ShowChoice(const k7::LimitsChoice& choice);
    void CopyAsC();

    k7::Calculator& calc_;
    bool placed_ = false;
    QLabel* heading_;
    std::array<QLineEdit*, 3> minFields_{};
    std::array<QLineEdit*, 3> maxFields_{};
    QLabel* status_;
    QLabel* limitsLine_;
    QListWidget* list_;
    std::array<QLineEdit*, 7> outputs_{};
    QLineEdit* breachesField_;
    QLabel* notice_;
    QPushButton* copyButton_;
};

} // namespace k7::ui
