// SPDX-License-Identifier: MIT
#pragma once
// The CAN bit-timing tool's screen, as the page's calculator returns it.

#include "k7/core/calculator.h"

#include <emscripten/val.h>

namespace k7::web {

// The screen of the tool (see MakeCanScreen) at the calculator's chosen bus
// clock, for `fields` {clock: "bus" or "osc", texts: [ten texts in the
// screen's field order]}; undefined or null fields are the defaults. The
// record carries the fields' texts it was made from, as `fields`.
emscripten::val CanRecord(const Calculator& calc, const emscripten::val& fields);

} // namespace k7::web
