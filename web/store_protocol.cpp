// SPDX-License-Identifier: MIT
#include "store_protocol.h"

#include "marshal.h"

#include "k7/core/custom_oscillators.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace k7::web {

namespace {

// Why stored bytes may not be an oscillator file, as add says it, or "" when
// an add may append to them: `tail` holds the last bytes of `fileLength`,
// from LoadTailStart(fileLength) on.
std::string ForeignReason(const val& tail, double fileLength) {
    const auto length = static_cast<std::uint64_t>(fileLength);
    const auto bytes = Bytes(tail);
    const auto items = LoadedItemsOf(length);
    if (bytes.size() > length || length - bytes.size() > items.ByteOffset()) {
        return "the bytes given do not reach back to the values the load rule keeps";
    }
    const auto skip = static_cast<std::size_t>(items.ByteOffset() - (length - bytes.size()));
    const std::span<const unsigned char> kept(bytes.data() + skip,
                                              static_cast<std::size_t>(items.ByteCount()));
    return ForeignFileReason(length, kept).value_or(std::string());
}

double LoadTailStart(double fileLength) {
    return static_cast<double>(LoadedItemsOf(static_cast<std::uint64_t>(fileLength)).ByteOffset());
}

} // namespace

// The load rule over a file's last bytes. What the page keeps is the table's
// filled entries in table order: loaded again, they give the same table, and
// a file of at most 100 values comes back as it was.
val LoadRule(const val& tail, double fileLength) {
    const auto length = static_cast<std::uint64_t>(fileLength);
    const auto bytes = Bytes(tail);
    const auto items = LoadedItemsOf(length);
    if (bytes.size() > length || length - bytes.size() > items.ByteOffset()) {
        return Error("the bytes given do not reach back to the values the load rule keeps");
    }
    // At most 100 values from here on: small numbers.
    const auto skip = static_cast<std::size_t>(items.ByteOffset() - (length - bytes.size()));
    const auto count = static_cast<std::size_t>(items.Count);
    const auto first = static_cast<std::size_t>(items.First % kCustomOscillatorCount);
    const std::span<const unsigned char> kept(bytes.data() + skip, count * kOscillatorItemSize);
    const auto table = TableFromItems(items.First, kept);

    std::vector<unsigned char> stored(kept.size());
    for (std::size_t k = 0; k < count; ++k) {
        const auto slot = (first + k) % kCustomOscillatorCount;
        std::copy_n(kept.data() + k * kOscillatorItemSize, kOscillatorItemSize,
                    stored.data() + slot * kOscillatorItemSize);
    }
    val values = val::array();
    for (std::size_t i = 0; i < table.size(); ++i) {
        values.set(i, Number(table[i]));
    }
    val result = val::object();
    result.set("values", values);
    result.set("kept", ByteArray(stored));
    return result;
}

} // namespace k7::web

EMSCRIPTEN_BINDINGS(k7pll_store) {
    emscripten::function("loadTailStart", &k7::web::LoadTailStart);
    emscripten::function("loadRule", &k7::web::LoadRule);
    emscripten::function("foreignReason", &k7::web::ForeignReason);
}
