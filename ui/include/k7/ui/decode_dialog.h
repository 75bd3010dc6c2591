// SPDX-License-Identifier: MIT
#pragma once
// Register bytes read out of firmware, back to the clocks they give: the
// labels and answers `k7pll decode` writes.

#include "k7/core/calculator.h"
#include "k7/core/decode_screen.h"
#include "k7/core/family.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace k7::ui {

class DecodeDialog : public QDialog {
    Q_OBJECT
public:
    // Texts as `calc` writes them; the dialog opens beside `parent`'s window.
    DecodeDialog(const k7::Calculator& calc, QWidget* parent);

    // Fills the fields, say with the main window's choice; bytes as the
    // register fields show them. Decodes at once when all are given.
    void SetInput(k7::McuFamily family, const QString& osc, const QString& synr,
                  const QString& refdv, const QString& postdiv);

    // Decodes what the fields hold, or says in the status line what is
    // wrong with them.
    void Decode();
    // The lines shown, empty before a decode or after an input error.
    const std::vector<k7::DecodeLine>& Lines() const { return screen_.Lines; }
    // The FDIV warning or NVM note under the lines; empty for none.
    QString Notice() const;

private:
    const k7::Calculator& calc_;
    k7::DecodeScreen screen_;
    QComboBox* familyList_;
    QLineEdit* oscField_;
    QLineEdit* synrField_;
    QLineEdit* refdvField_;
    QLineEdit* postdivField_;
    QPushButton* decodeButton_;
    QTableWidget* table_;
    QLabel* notice_;
    QLabel* status_;
};

} // namespace k7::ui
