// SPDX-License-Identifier: MIT
#pragma once
// The tools' screen models as the page's calculator returns them: each text
// the core's, finished; the page places them.

#include "k7/core/alternatives_screen.h"
#include "k7/core/baud_screen.h"
#include "k7/core/budget_screen.h"
#include "k7/core/decode_screen.h"
#include "k7/core/find_screen.h"

#include <emscripten/val.h>

#include <string>

namespace k7::web {

// {heading, orders: [{name, text, hint}], order, headers, rows: [{cells,
// name, kept, best}], picture}.
emscripten::val AlternativesRecord(const AlternativesScreen& screen);
// {title, busLabel, busClock, headers, rows: [[rate, divisor, actual,
// error]], message, bad: "rates" | "oversampling" | "divisorMax" | null}.
emscripten::val BaudRecord(const BaudScreen& screen);
// {headers, choose, rows: [{cells, osc, index, chooseName}], summary,
// bad: "bus" | "tolerance" | null}.
emscripten::val FindRecord(const FindScreen& screen);
// {labels: {title, bus, uart, ...}, headers, choose, rows: [{cells, osc,
// index, chooseName}], summary, counts, bad: "bus" | "uart" | "can" | "ppm"
// | null}.
emscripten::val BudgetRecord(const BudgetScreen& screen);
// The budget's fields {bus, uart, can, flash, ppm, canClockOsc, standard,
// custom, integer} as the page holds them, and back.
BudgetFields BudgetFieldsOf(const emscripten::val& fields);
emscripten::val BudgetFieldsRecord(const BudgetFields& fields);
// {headers, lines: [[label, answer]], notice, status, inside,
// bad: "osc" | "synr" | "refdv" | "postdiv" | null}.
emscripten::val DecodeRecord(const DecodeScreen& screen);
// The record k7pll decode --format json prints, under the same names, for
// a C header; {error} when it does not read.
emscripten::val DecodeHeader(const std::string& text);

} // namespace k7::web
