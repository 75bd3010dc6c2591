// SPDX-License-Identifier: MIT
#pragma once
// The value objects the page's calculator returns. Each record's field names
// are declared once, in records.cpp; a field that may be absent crosses as
// null.

#include <emscripten/val.h>

#include <string>

namespace k7::web {

using emscripten::val;

struct OscillatorRecord {
    val error = val::null(); // the text names no oscillator: why
    val notices = val::array();
    val buses = val::array();
    val fbus = val::null(); // the bus clocks, a Float64Array
};

struct RegistersRecord {
    val error = val::null();
    std::string bus, syn, ref, post, fvco, fref, lock, fdiv, colour, notice;
    std::string breaches; // the family limits the setting breaks, "vco,bus"
    double fbus = 0;
    int synr = 0, refdv = 0, postdiv = 0;
};

// The expert-limits tool as the page shows it.
struct LimitsRecord {
    val error = val::null(); // why the fields give no list, in the core's words
    val bad = val::null();   // the range the error names: "vco", "ref" or "bus"
    val side = val::null();  // "min" or "max" when that side does not read
    bool open = false;
    std::string line;                 // the Limits line, "" under the family's own
    val fields = val::object();       // {vco: [MIN, MAX], ...} as the tool holds them
    val placeholders = val::object(); // the same, the family's own
    val buses = val::array();
    val breaches = val::array(); // per entry, "vco,bus,vco-field" or ""
    val chosen = val::null();    // the position chosen in the tool's list
    std::string breachesHint;    // what the breaches' names mean
    std::string heading;         // the family and oscillator, or why no list
    std::string title, breaksLabel;
    val subjects = val::array(); // "VCO range", ... in the fields' order
};

struct BusRecord {
    std::string kind; // "found", "ambiguous", "no-match", "not-a-number", "empty"
    val index = val::null();
    val positions = val::array(); // from 0
    std::string described;        // the positions for people, "#27 0.53333 (...)"
};

struct LinkRecord {
    val problem = val::null();
    val notice = val::null();
    std::string family;
    bool integerOnly = true;
    val oscillators = val::array();
    val oscillator = val::null();
    val choice = val::null(); // an OscillatorRecord when the link names an oscillator
    val bus = val::null();
    bool limitsOpen = false;     // the link's limits opened the expert-limits tool
    val limitsBus = val::null(); // the position in the tool's list
};

struct AddRecord {
    std::string
        outcome; // "invalid", "out-of-range", "in-standard-list", "already-defined", "accepted"
    std::string message;
    val bytes = val::null(); // accepted: the value's four bytes, to append
};

struct ImportRecord {
    val refusal = val::null(); // why add would not append to these bytes
    double values = 0;         // the values a load keeps of them
    double offered = 0;        // those the family's full list offers
    val kept = val::null();    // what a store keeps of them, the table in order
};

} // namespace k7::web
