// SPDX-License-Identifier: MIT
#include "marshal.h"

#include "k7/core/choice.h"
#include "k7/core/decimal.h"

#include <emscripten/bind.h>

#include <utility>

namespace k7::web {

val Error(const std::string& text) {
    val object = val::object();
    object.set("error", text);
    return object;
}

val Text(std::string_view text) {
    return val(std::string(text));
}

// Thousands of texts (a bus list) cross as one: a call into JavaScript per
// text would cost more than the search that made them. No text holds a line
// break.
val Array(const std::vector<std::string>& items) {
    if (items.empty()) {
        return val::array();
    }
    std::size_t length = 0;
    for (const auto& item : items) {
        length += item.size() + 1;
    }
    // In one piece from the start: growing it copies the list's text a dozen
    // times over, in code not yet optimised at a page's first answer.
    std::string lines;
    lines.reserve(length);
    for (const auto& item : items) {
        lines += item;
        lines += '\n';
    }
    lines.pop_back();
    return val(lines).call<val>("split", val("\n"));
}

val Number(double value) {
    return val(value);
}

std::string FixedText(double value, int decimals) {
    return FixedDecimalText(value, decimals, kSep);
}

std::optional<McuFamily> Family(const std::string& name) {
    return FamilyFromName(name);
}

std::string UnknownFamily(const std::string& name) {
    return UnknownFamilyMessage(name);
}

// A frequency text is the single-precision value nearest to it, which must
// be a usable clock.
std::optional<float> Frequency(const std::string& text, std::string& error) {
    auto read = ReadFrequency(text, "", kSep);
    if (!read.Value) {
        error = std::move(read.Error);
    }
    return read.Value;
}

std::vector<unsigned char> Bytes(const val& array) {
    return emscripten::convertJSArrayToNumberVector<unsigned char>(array);
}

val ByteArray(std::span<const unsigned char> bytes) {
    // A copy that JavaScript owns: a view into the module's memory would
    // change under it.
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

// The page's stored values: whole values in table order, the first at
// position 0.
CustomOscillatorTable StoredTable(const val& stored) {
    return TableFromBytes(Bytes(stored));
}

} // namespace k7::web
