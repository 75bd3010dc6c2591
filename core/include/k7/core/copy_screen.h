// SPDX-License-Identifier: MIT
#pragma once
// What the window and the page say once a copy is done: the registers of
// the chosen bus clock as C, and the page's link.

#include <string>
#include <string_view>

namespace k7 {

class Calculator;

struct CopyScreen {
    // The registers reached the clipboard; empty without a chosen bus clock.
    std::string RegistersCopied;
    // The clipboard refused them, so they stand selected in a box instead.
    std::string RegistersInBox;
    std::string LinkCopied;
    // Over the box that holds any text the clipboard refused (the expert
    // limits' registers too), so whatever the main window's choice.
    std::string BoxHint;
    // The clipboard refused the link.
    std::string LinkNotCopied;
};

// `link`: the address that holds the choice, as the page copies it.
CopyScreen MakeCopyScreen(const Calculator& calc, std::string_view link);

} // namespace k7
