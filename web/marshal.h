// SPDX-License-Identifier: MIT
#pragma once
// What crosses between the core and JavaScript, made in one place: texts,
// lists, bytes, and the fields the page hands over read as the core reads
// them.

#include "k7/core/custom_oscillators.h"
#include "k7/core/family.h"

#include <emscripten/val.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7::web {

using emscripten::val;

// The page writes decimals with a '.', as k7pll does.
constexpr char kSep = '.';

val Error(const std::string& text);
val Text(std::string_view text);
val Array(const std::vector<std::string>& items);
val Number(double value);
// A list (a table's rows, a picture's bars) as an array, each item as
// `make` hands it over.
template <typename Items, typename Make> val ArrayOf(const Items& items, Make make) {
    val list = val::array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        list.set(i, make(items[i]));
    }
    return list;
}
// A few texts (a row's cells, a table's headers) as an array.
template <typename Texts> val Strings(const Texts& texts) {
    return ArrayOf(texts, [](std::string_view text) { return Text(text); });
}
std::string FixedText(double value, int decimals);
std::optional<McuFamily> Family(const std::string& name);
std::string UnknownFamily(const std::string& name);
std::optional<float> Frequency(const std::string& text, std::string& error);
std::vector<unsigned char> Bytes(const val& array);
val ByteArray(std::span<const unsigned char> bytes);
CustomOscillatorTable StoredTable(const val& stored);

} // namespace k7::web
