// SPDX-License-Identifier: MIT
#include "k7/core/about_screen.h"

namespace k7 {

AboutScreen MakeAboutScreen(std::string_view version) {
    AboutScreen screen;
    screen.Caption = "K7RA Tirel Calculator ver. " + std::string(version);
    screen.Title = "K7RA_Tirel_Calc";
    // The README names no address to write to, so the last line names the
    // place without one.
    screen.Text = "        " + screen.Caption +
                  "\n"
                  "\n"
                  "Suitable also for K7RB,RC and K7M,K7MV MCU family\n"
                  "(c) 2026 The k7pll developers\n"
                  "\n"
                  "This program is distributed 'AS IS' and without any warranty\n"
                  "\n"
                  "Questions or bug reports at:\n"
                  "the project's issue tracker";
    return screen;
}

} // namespace k7
