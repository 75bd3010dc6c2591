// SPDX-License-Identifier: MIT
#pragma once
// The baud rates a UART can run at the main window's bus clock: the table
// `k7pll baud` writes.

#include "k7/core/baud.h"
#include "k7/core/calculator.h"

#include <QDialog>

#include <cstddef>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace k7ui {

class BaudDialog : public QDialog {
    Q_OBJECT
public:
    // For entry `bus` of `calc`'s bus list, named by `busText`; texts use
    // `sep`; the dialog opens beside `parent`'s window.
    BaudDialog(const k7::Calculator& calc, std::size_t bus, const QString& busText, char sep,
               QWidget* parent);

    // Computes the table for the fields, or says in the status line what is
    // wrong with them.
    void Compute();
    // The rows shown, empty after an input error.
    const std::vector<k7::BaudRow>& Rows() const { return rows_; }

private:
    const k7::Calculator& calc_;
    std::size_t bus_;
    char sep_;
    QLineEdit* ratesField_;
    QLineEdit* oversamplingField_;
    QLineEdit* divisorMaxField_;
    QPushButton* computeButton_;
    QTableWidget* table_;
    QLabel* status_;
    std::vector<k7::BaudRow> rows_;
};

} // namespace k7ui
