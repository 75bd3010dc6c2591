// SPDX-License-Identifier: MIT
#pragma once
// The main window's answer as the window and the page show it: the fields,
// the red of FDIV and its words, the notice a choice brings and which tools
// the choice opens.

#include <string>

namespace k7 {

class Calculator;

// Made as it is, the screen before a bus clock is chosen.
struct MainScreen {
    // The seven output fields; empty before a bus clock is chosen.
    std::string Synr;
    std::string Refdv;
    std::string Postdiv;
    std::string Vco;
    std::string Refclk;
    std::string LockTime;
    std::string Fdiv;
    bool FdivRed = false;
    // Why FDIV is red, or why it reads N/A on the red left from the last
    // warning; empty when the field is plain.
    std::string FdivWords;
    // The notice the chosen bus clock brings, finished; empty for none.
    std::string Notice;
    // The notice is the FDIV warning: while it is up, FDIV shows its
    // previous text on white, and takes its new text and red after.
    bool NoticeBeforeFdiv = false;
    // The notice is the flash note, during which both lists are locked.
    bool NoticeLocksLists = false;
    // The tools that act on a chosen bus clock.
    bool AlternativesEnabled = false;
    bool CopyRegistersEnabled = false;
    bool BaudEnabled = false;
    bool CanEnabled = false;
};

MainScreen MakeMainScreen(const Calculator& calc);

} // namespace k7
