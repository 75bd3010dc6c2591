// SPDX-License-Identifier: MIT
#include "k7/core/main_screen.h"

#include "k7/core/calculator.h"

namespace k7 {
namespace {

// The warning's last line names the flash clock it would give.
std::string RedWords(const std::string& warning) {
    // Without a line break the whole warning is used as the reason; otherwise only the text after
    // the last one.
    const auto cut = warning.rfind('\n');
    const std::string why = cut == std::string::npos ? warning : warning.substr(cut + 1);
    return "Red: no FDIV keeps the flash clock within 0.8 to 1.05 MHz at this oscillator (" + why +
           "), so flash erase and write are not to be trusted; choose another oscillator.";
}

constexpr const char* kNotApplicableOnRed =
    "N/A: below a bus clock of 1 MHz the flash cannot be erased or written, so there is no FDIV. "
    "The red is left from the last warning.";

} // namespace

MainScreen MakeMainScreen(const Calculator& calc) {
    MainScreen screen;
    // Taken from the calculator before the early return, so the red shows even when no setting is
    // chosen.
    screen.FdivRed = calc.FdivRed();
    const auto& chosen = calc.ChosenSettings();
    if (!chosen) {
        return screen;
    }
    const auto& view = chosen->View;
    screen.Synr = view.SynText;
    screen.Refdv = view.RefText;
    screen.Postdiv = view.PostText;
    screen.Vco = view.FvcoText;
    screen.Refclk = view.FrefText;
    screen.LockTime = view.LockTimeText;
    screen.Fdiv = view.FdivText;
    screen.Notice = view.Notice;
    screen.NoticeLocksLists = view.NoticeLocksLists;
    // NoticeBeforeFdiv is set only for a red FDIV, whose explanation is built from the same
    // notice.
    if (view.FdivColour == FdivColour::Red) {
        screen.NoticeBeforeFdiv = true;
        screen.FdivWords = RedWords(view.Notice);
    } else if (view.FdivColour == FdivColour::Unchanged && screen.FdivRed) {
        screen.FdivWords = kNotApplicableOnRed;
    }
    // These switches are reached only with a chosen setting; the early return leaves them at their
    // defaults.
    screen.AlternativesEnabled = true;
    screen.CopyRegistersEnabled = true;
    screen.BaudEnabled = true;
    screen.CanEnabled = true;
    return screen;
}

} // namespace k7
