// SPDX-License-Identifier: MIT
#include "k7/core/copy_screen.h"

#include "k7/core/calculator.h"

namespace k7 {

CopyScreen MakeCopyScreen(const Calculator& calc, std::string_view link) {
    CopyScreen screen;
    if (const auto bus = calc.ChosenBus()) {
        // Short, to fit beside the window's About button: the bus clock as
        // its list shows it names the choice.
        const std::string& clock = calc.BusTexts().at(*bus);
        screen.RegistersCopied = "Registers for " + clock + " MHz copied as C.";
        screen.RegistersInBox =
            "The clipboard cannot be reached from here; copy the registers for " + clock +
            " MHz from the box.";
    }
    screen.LinkCopied = "Link copied: " + std::string(link);
    screen.BoxHint =
        "The clipboard cannot be reached from here. The text is selected: copy it with Ctrl+C.";
    screen.LinkNotCopied =
        "The clipboard cannot be reached from here; copy the link from the address bar: " +
        std::string(link);
    return screen;
}

} // namespace k7
