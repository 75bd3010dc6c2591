// SPDX-License-Identifier: MIT
#pragma once
// Bit copies between a floating-point value and its encoding. std::bit_cast
// would do, but not every standard library the core builds with has it.

#include <cstring>
#include <type_traits>

namespace k7 {

template <typename To, typename From> To BitCopy(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "the two types must have the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to{};
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace k7
