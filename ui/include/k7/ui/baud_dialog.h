// SPDX-License-Identifier: MIT
#pragma once
// The baud rates a UART can run at the main window's bus clock: the table
// `k7pll baud` writes.

#include "k7/core/baud_screen.h"
#include "k7/core/calculator.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace k7::ui {

class BaudDialog : public QDialog {
    Q_OBJECT
public:
    // For the bus clock chosen in `calc`; the dialog opens beside
    // `parent`'s window.
    BaudDialog(const k7::Calculator& calc, QWidget* parent);

    // Computes the table for the fields, or says in the status line what is
    // wrong with them.
    void Compute();
    // What the dialog shows.
    const k7::BaudScreen& Screen() const { return screen_; }

private:
    void Fill();

    const k7::Calculator& calc_;
    QLineEdit* ratesField_;
    QLineEdit* oversamplingField_;
    QLineEdit* divisorMaxField_;
    QPushButton* computeButton_;
    QTableWidget* table_;
    QLabel* status_;
    k7::BaudScreen screen_;
};

} // namespace k7::ui
