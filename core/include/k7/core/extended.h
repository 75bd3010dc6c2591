// SPDX-License-Identifier: MIT
#pragma once
// The one place where the calculator's arithmetic formats are fixed.
//
// Every intermediate result is defined as x87 extended precision (64-bit
// significand, round to nearest even) and every stored frequency as IEEE
// single precision. Results differ in the last bit when any other
// intermediate format is used, so the build refuses a long double that is
// not the x87 format.

#include <limits>

namespace k7 {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "k7pll needs long double with a 64-bit significand (x87 extended precision, "
              "e.g. GCC or Clang on x86-64); exact results depend on it");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "k7pll needs IEEE 754 float and double");

// Rounds an extended intermediate once to the stored single-precision value.
inline float ToSingle(Extended x) {
    return static_cast<float>(x);
}

} // namespace k7
