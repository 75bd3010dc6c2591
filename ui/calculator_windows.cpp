// SPDX-License-Identifier: MIT
#include "k7/ui/calculator_windows.h"

#include "k7/store/custom_store.h"

#include <filesystem>

namespace k7::ui {

// Builds the main window first, since the dialog borrows its calculator, then gives the window a
// pointer to the dialog.
CalculatorWindows::CalculatorWindows(MessagePresenter& presenter)
    : main(presenter),
      dialog(main.Calc(), std::filesystem::path(k7::kCustomFileName), presenter, &main) {
    main.SetAddOscillatorDialog(&dialog);
}

} // namespace k7::ui
