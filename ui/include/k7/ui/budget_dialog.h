// SPDX-License-Identifier: MIT
#pragma once
// The clock budget: every candidate oscillator and bus clock that meets all
// of the needs typed, as `k7pll solve` lists them; a row chosen is chosen in
// the main window.

#include "k7/core/budget_screen.h"
#include "k7/core/calculator.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace k7::ui {

class BudgetDialog : public QDialog {
    Q_OBJECT
public:
    // Over the family and the stored values of `calc`, in its texts.
    BudgetDialog(const k7::Calculator& calc, QWidget* parent);

    // The fields as typed, and set.
    k7::BudgetFields Fields() const;
    void SetFields(const k7::BudgetFields& fields);

    // Solves the budget of the fields and fills the list, or says why not.
    void Solve();
    // The row picked with Enter, a double click or "Select"; none before.
    const std::optional<k7::BudgetScreen::Row>& Picked() const { return picked_; }
    const k7::BudgetScreen& Screen() const { return screen_; }

private:
    void PickCurrent();
    // Beside the window it opens from, at least `wanted` large.
    void Place(QSize wanted);

    const k7::Calculator& calc_;
    k7::BudgetScreen screen_;
    QLineEdit* busField_;
    QLineEdit* uartField_;
    QLineEdit* canField_;
    QCheckBox* flashBox_;
    QLineEdit* ppmField_;
    QRadioButton* canBusButton_;
    QRadioButton* canOscButton_;
    QCheckBox* standardBox_;
    QCheckBox* customBox_;
    QCheckBox* integerBox_;
    QPushButton* solveButton_;
    QPushButton* selectButton_;
    QTableWidget* table_;
    QLabel* status_;
    QLabel* counts_;
    std::optional<k7::BudgetScreen::Row> picked_;
};

} // namespace k7::ui
