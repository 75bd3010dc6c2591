// SPDX-License-Identifier: MIT
#pragma once
// The main window and the add dialog, wired to each other on the custom file
// of the working directory: what the calculator's start builds, and what the
// window tests and the benchmark build the same way.

#include "k7/ui/add_oscillator_dialog.h"
#include "k7/ui/main_window.h"

namespace k7::ui {

struct CalculatorWindows {
    // `presenter` must outlive the windows.
    explicit CalculatorWindows(MessagePresenter& presenter);

    MainWindow main;
    AddOscillatorDialog dialog; // declared last, so destroyed first, as at exit
};

} // namespace k7::ui
