// SPDX-License-Identifier: MIT
#pragma once
// The extended format's one rounding step, shared by its arithmetic and by
// the conversion from decimal text.

#include "k7/core/extended.h"

#include <cstdint>

namespace k7::detail {

enum class Rounding {
    NearestEven,
    // Truncated, with the last bit set when anything was cut off. A value
    // rounded so, rounded again to nearest in a format at least two bits
    // narrower, gives the same bits as one rounding of the exact value.
    ToOdd,
};

// Rounds (hi * 2^64 + lo + a fraction that is nonzero when sticky) x 2^exp,
// hi:lo nonzero, to the format: subnormal below the normal range; above it
// infinity (to nearest) or the largest finite value (to odd).
Extended RoundPack(bool negative, int exp, std::uint64_t hi, std::uint64_t lo, bool sticky,
                   Rounding rounding = Rounding::NearestEven);

} // namespace k7::detail
