// SPDX-License-Identifier: MIT
#include "k7/core/about_screen.h"

namespace k7 {

AboutScreen MakeAboutScreen(std::string_view version) {
    AboutScreen screen;
    screen.Caption = "K7RA Tirel Calculator ver. " + std::string(version);
    screen.Title = "K7RA_Tirel_Calc";
    // The project has no support address to give, and a line that asks for
    // questions at a place it cannot name helps nobody: the text ends with
    // the warranty line.
    screen.Text = "        " + screen.Caption +
                  "\n"
                  "\n"
                  "Suitable also for K7RB,RC and K7M,K7MV MCU family\n"
                  "(c) 2026 The k7pll developers\n"
                  "\n"
                  "This program is distributed 'AS IS' and without any warranty";
    return screen;
}

} // namespace k7
