// SPDX-License-Identifier: MIT
#pragma once
// The main window and the add dialog, wired to each other as the
// calculator's start wires them, on the custom file of the working directory.

#include "k7/ui/add_oscillator_dialog.h"
#include "k7/ui/main_window.h"

namespace k7test {

struct CalculatorWindows {
    // `presenter` must outlive the windows.
    explicit CalculatorWindows(k7ui::MessagePresenter& presenter);

    k7ui::MainWindow main;
    k7ui::AddOscillatorDialog dialog; // destroyed first, as at exit
};

} // namespace k7test
