// SPDX-License-Identifier: MIT
#pragma once
// Finds the oscillators whose bus clocks come nearest to a wanted one: the
// candidates of the chosen lists, best first, as `k7pll target` lists them.

#include "k7/core/calculator.h"
#include "k7/core/find_screen.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace k7::ui {

class FindOscillatorDialog : public QDialog {
    Q_OBJECT
public:
    // Over the family and the stored values of `calc`, in its texts.
    FindOscillatorDialog(const k7::Calculator& calc, QWidget* parent);

    // Starts the bus clock field with `text`, say the chosen bus clock.
    void SetBusClockText(const QString& text);

    // Runs the search for what the fields hold and fills the list; a reason
    // is shown instead when they hold nothing to search for.
    void Find();
    // The row picked with Enter, a double click or "Select"; none before.
    const std::optional<k7::FindScreen::Row>& Picked() const { return picked_; }
    const k7::FindScreen& Screen() const { return screen_; }

private:
    void PickCurrent();

    const k7::Calculator& calc_;
    k7::FindScreen screen_;
    QLineEdit* busField_;
    QLineEdit* toleranceField_;
    QCheckBox* standardBox_;
    QCheckBox* customBox_;
    QCheckBox* integerBox_;
    QPushButton* findButton_;
    QPushButton* selectButton_;
    QTableWidget* table_;
    QLabel* status_;
    std::optional<k7::FindScreen::Row> picked_;
};

} // namespace k7::ui
