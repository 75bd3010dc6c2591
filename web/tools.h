// SPDX-License-Identifier: MIT
#pragma once
// The find and decode tools' records, as the page's calculator returns
// them.

#include "k7/core/family.h"
#include "k7/core/oscillators.h"

#include <emscripten/val.h>

#include <string>

namespace k7::web {

// The oscillators that give a bus clock near the wanted one, from the lists
// chosen ({standard, custom, integer}), `custom` the user's values: {rows,
// nearest, skipped}, or {error} for fields that do not read.
emscripten::val FindRecord(McuFamily family, const CustomOscillatorTable& custom,
                           const std::string& busText, const emscripten::val& lists,
                           const std::string& toleranceText);

// The record k7pll decode --format json prints, under the same names, for
// typed fields or for a C header; {error} when they do not read.
emscripten::val DecodeFields(McuFamily family, const std::string& oscText,
                             const std::string& synrText, const std::string& refdvText,
                             const std::string& postdivText);
emscripten::val DecodeHeader(const std::string& text);

} // namespace k7::web
