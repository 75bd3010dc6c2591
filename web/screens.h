// SPDX-License-Identifier: MIT
#pragma once
// The core's screen models of the main form, About, the copies and the
// store, as records the page places.

#include "k7/core/calculator.h"

#include <emscripten/val.h>

#include <string>

namespace k7::web {

using emscripten::val;

struct MainScreenRecord {
    std::string syn, ref, post, vco, refclk, lock, fdiv;
    bool fdivRed = false;
    std::string fdivWords, notice;
    bool noticeBeforeFdiv = false, noticeLocksLists = false;
    bool alternatives = false, copyRegisters = false, baud = false;
};

struct AboutRecord {
    std::string caption, title, text;
};

struct CopyRecord {
    std::string registersCopied, registersInBox, linkCopied, linkNotCopied, boxHint;
};

struct StoreRecord {
    std::string foreign, count, addHint, addRefused, addNotStored, nothingToExport;
    val kept = val::null(); // what an add appends to, in table order
};

struct ImportScreenRecord {
    bool accepted = false;
    val kept = val::null(); // accepted: what to store
    std::string refusal, question, replace, notStored, done;
};

// What the calculator holds of the choice, for the page's tools to read.
struct ChoiceRecord {
    std::string family;
    bool integerOnly = true;
    val oscillator = val::null(); // its list text
    val bus = val::null();        // the chosen position in the bus list
    val busText = val::null();
    double busCount = 0;
};

MainScreenRecord MainScreenOf(const Calculator& calc);
// The main form before a bus clock is chosen.
MainScreenRecord BlankMainScreen();
AboutRecord About();
CopyRecord CopyScreenOf(const Calculator& calc, const std::string& link);
// `value` as the browser's store holds it (bytes, nothing, or something
// else); `unavailable` the name of the browser's refusal, or null.
StoreRecord StoreScreenOf(const Calculator& calc, const val& value, const val& unavailable);
// A file of `fileLength` bytes whose last bytes are `tail`, offered to
// replace the `storedNow` values kept now.
ImportScreenRecord ImportScreenOf(const Calculator& calc, const std::string& name, const val& tail,
                                  double fileLength, double storedNow, const val& unavailable);
ChoiceRecord ChoiceOf(const Calculator& calc);

} // namespace k7::web
