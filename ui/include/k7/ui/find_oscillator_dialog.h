// SPDX-License-Identifier: MIT
#pragma once
// Finds the oscillators whose bus clocks come nearest to a wanted one: the
// candidates of the chosen lists, best first, as `k7pll target` lists them.

#include "k7/core/family.h"
#include "k7/core/oscillators.h"
#include "k7/core/target.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace k7ui {

class FindOscillatorDialog : public QDialog {
    Q_OBJECT
public:
    // `custom` is the table read at start, as the oscillator list offers it.
    FindOscillatorDialog(k7::McuFamily family, const k7::CustomOscillatorTable& custom, char sep,
                         QWidget* parent);

    // Starts the bus clock field with `text`, say the chosen bus clock.
    void SetBusClockText(const QString& text);

    // Runs the search for what the fields hold and fills the list; a reason
    // is shown instead when they hold nothing to search for.
    void Find();
    // The row picked with Enter, a double click or "Select"; none before.
    const std::optional<k7::TargetRow>& Picked() const { return picked_; }
    const std::vector<k7::TargetRow>& Rows() const { return rows_; }

private:
    void PickCurrent();

    k7::McuFamily family_;
    const k7::CustomOscillatorTable& custom_;
    char sep_;
    QLineEdit* busField_;
    QLineEdit* toleranceField_;
    QCheckBox* standardBox_;
    QCheckBox* customBox_;
    QCheckBox* integerBox_;
    QPushButton* findButton_;
    QPushButton* selectButton_;
    QTableWidget* table_;
    QLabel* status_;
    std::vector<k7::TargetRow> rows_;
    std::optional<k7::TargetRow> picked_;
};

} // namespace k7ui
