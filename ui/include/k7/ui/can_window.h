// SPDX-License-Identifier: MIT
#pragma once
// The CAN bit timings of a bit rate at the main window's chosen bus clock
// (or its oscillator), in a window beside it that follows each new choice.

#include "k7/core/calculator.h"
#include "k7/core/can_screen.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;

namespace Ui {
class CanWindow;
} // namespace Ui

namespace k7::ui {

class CanWindow : public QDialog {
    Q_OBJECT
public:
    CanWindow(const k7::Calculator& calc, QWidget* parent);
    ~CanWindow() override;

    // The timings at what the calculator has chosen now, from the fields as
    // they are typed.
    void Refresh();

    // Puts the window beside `mainWindow` by the tool windows' placement rule.
    void PlaceBeside(const QWidget& mainWindow);

    const k7::CanScreen& Screen() const { return screen_; }
    QLineEdit* Field(k7::CanField field) const;

private:
    void Fill();

    const k7::Calculator& calc_;
    std::unique_ptr<Ui::CanWindow> ui_;
    std::array<QLineEdit*, k7::kCanFieldCount> fields_{};
    k7::CanScreen screen_;
};

} // namespace k7::ui
