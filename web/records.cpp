// SPDX-License-Identifier: MIT
// The records' field names, as JavaScript reads them.

#include "records.h"

#include <emscripten/bind.h>

// Registers the record structs with embind as value objects, so that a record returned by value
// reaches JavaScript as a plain object holding copies of the fields. Registration runs while the
// module starts, before the page can call anything. A struct member without a field line here does
// not reach the page, and the compiler does not point it out.
EMSCRIPTEN_BINDINGS(k7pll_records) {
    using namespace k7::web;
    using emscripten::value_object;
    // The arrays start out empty and not null, so a record that carries only an error can still be
    // looped over.
    value_object<OscillatorRecord>("OscillatorRecord")
        .field("error", &OscillatorRecord::error)
        .field("notices", &OscillatorRecord::notices)
        .field("buses", &OscillatorRecord::buses)
        .field("fbus", &OscillatorRecord::fbus);
    // Texts start as "" and numbers as 0, so a null error is what tells a real setting from an
    // unfilled record.
    value_object<RegistersRecord>("RegistersRecord")
        .field("error", &RegistersRecord::error)
        .field("bus", &RegistersRecord::bus)
        .field("fbus", &RegistersRecord::fbus)
        .field("synr", &RegistersRecord::synr)
        .field("refdv", &RegistersRecord::refdv)
        .field("postdiv", &RegistersRecord::postdiv)
        .field("syn", &RegistersRecord::syn)
        .field("ref", &RegistersRecord::ref)
        .field("post", &RegistersRecord::post)
        .field("fvco", &RegistersRecord::fvco)
        .field("fref", &RegistersRecord::fref)
        .field("lock", &RegistersRecord::lock)
        .field("fdiv", &RegistersRecord::fdiv)
        .field("colour", &RegistersRecord::colour)
        .field("notice", &RegistersRecord::notice)
        .field("breaches", &RegistersRecord::breaches);
    // Members of type val, such as fields and placeholders, cross as whatever object they hold, so
    // their inner shape is not described here.
    value_object<LimitsRecord>("LimitsRecord")
        .field("error", &LimitsRecord::error)
        .field("bad", &LimitsRecord::bad)
        .field("side", &LimitsRecord::side)
        .field("open", &LimitsRecord::open)
        .field("line", &LimitsRecord::line)
        .field("fields", &LimitsRecord::fields)
        .field("placeholders", &LimitsRecord::placeholders)
        .field("buses", &LimitsRecord::buses)
        .field("breaches", &LimitsRecord::breaches)
        .field("chosen", &LimitsRecord::chosen)
        .field("breachesHint", &LimitsRecord::breachesHint)
        .field("heading", &LimitsRecord::heading)
        .field("title", &LimitsRecord::title)
        .field("breaksLabel", &LimitsRecord::breaksLabel)
        .field("subjects", &LimitsRecord::subjects);
    // The index starts as null, which keeps position 0 distinct from no position.
    value_object<BusRecord>("BusRecord")
        .field("kind", &BusRecord::kind)
        .field("index", &BusRecord::index)
        .field("positions", &BusRecord::positions)
        .field("described", &BusRecord::described);
    // When choice holds an OscillatorRecord, putting it into a val relies on that type's
    // registration above.
    value_object<LinkRecord>("LinkRecord")
        .field("problem", &LinkRecord::problem)
        .field("notice", &LinkRecord::notice)
        .field("family", &LinkRecord::family)
        .field("integerOnly", &LinkRecord::integerOnly)
        .field("oscillators", &LinkRecord::oscillators)
        .field("oscillator", &LinkRecord::oscillator)
        .field("choice", &LinkRecord::choice)
        .field("bus", &LinkRecord::bus)
        .field("limitsOpen", &LinkRecord::limitsOpen)
        .field("limitsBus", &LinkRecord::limitsBus);
    value_object<AddRecord>("AddRecord")
        .field("outcome", &AddRecord::outcome)
        .field("message", &AddRecord::message)
        .field("bytes", &AddRecord::bytes);
    // The two counts are doubles, so they arrive as ordinary JavaScript numbers and not as BigInt.
    value_object<ImportRecord>("ImportRecord")
        .field("refusal", &ImportRecord::refusal)
        .field("values", &ImportRecord::values)
        .field("offered", &ImportRecord::offered)
        .field("kept", &ImportRecord::kept);
}
